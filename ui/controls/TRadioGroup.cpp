// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "TRadioGroup.h"

#include "AccessibleActions.h"
#include "AccessibleFactory.h"
#include "ButtonAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace {

// An item is a button over its whole row, as in a classic radio group: a
// click anywhere on the row chooses it, never just gives it the focus.
// Assistive technology meets it as a ButtonAccessible.
class RadioItem : public QRadioButton
{
    Q_OBJECT

public:
    RadioItem(const QString &text, QWidget *parent)
        : QRadioButton(text, parent)
    {
        InstallAccessibleFactory<RadioItem, ButtonAccessible>();
    }

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// The group to assistive technology: a filler named by its title, which a
// screen reader says once, as the items' group, as the focus comes to an
// item (Orca 43 to 51 say a named panel or grouping as well, before it). Its one
// action, taking the focus (which goes on to the chosen item), is done only
// where a click could be: behind a modal window the choice must keep the
// focus it has, or the arrow keys would change it once the window is back.
// (Qt's own interface for a group box passes that action on from Qt 6.11.)
class GroupAccessible : public QAccessibleWidget
{
public:
    explicit GroupAccessible(TRadioGroup *group)
        : QAccessibleWidget(group, QAccessible::Client)
    {
    }

    TRadioGroup *group() const { return static_cast<TRadioGroup *>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return ReadableCaption(group()->title());
        return QAccessibleWidget::text(kind);
    }

    void doAction(const QString &actionName) override
    {
        if (!ActionsBlocked(widget()))
            QAccessibleWidget::doAction(actionName);
    }
};

} // namespace

TRadioGroup::TRadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , group_(new QButtonGroup(this))
{
    InstallAccessibleFactory<TRadioGroup, GroupAccessible>();
    // The group itself is a stop in the tab chain; its focus proxy, the
    // chosen item, takes the focus.
    setFocusPolicy(Qt::TabFocus);
    connect(group_, &QButtonGroup::idToggled, this, &TRadioGroup::chooseButton);
}

QStringList TRadioGroup::items() const
{
    QStringList texts;
    for (const QRadioButton *button : buttons_)
        texts << button->text();
    return texts;
}

void TRadioGroup::setItems(const QStringList &items)
{
    qDeleteAll(buttons_);
    buttons_.clear();
    itemIndex_ = -1;
    for (const QString &text : items) {
        auto *button = new RadioItem(text, this);
        button->installEventFilter(this);
        group_->addButton(button, int(buttons_.size()));
        buttons_ << button;
    }
    arrangeButtons();
    updateTabStop();
    emit itemsChanged();
}

void TRadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= buttons_.size())
        return;
    buttons_[index]->setChecked(true);
}

QRadioButton *TRadioGroup::button(int index) const
{
    return buttons_.value(index);
}

void TRadioGroup::chooseButton(int index, bool checked)
{
    if (!checked || index == itemIndex_)
        return;
    itemIndex_ = index;
    updateTabStop();
    emit itemIndexChanged(index);
}

bool TRadioGroup::event(QEvent *event)
{
    const bool result = QGroupBox::event(event);
    // The style's last word on the room inside the frame comes as it
    // polishes the group.
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        arrangeButtons();
        break;
    default:
        break;
    }
    return result;
}

// The arrow keys move the choice to the next or previous item, round the
// end, and the focus with it: focus first, so that whoever hears of the new
// choice may take the focus elsewhere.
bool TRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            stepChoice(-1);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Right:
            stepChoice(1);
            return true;
        default:
            break;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TRadioGroup::stepChoice(int step)
{
    const int count = int(buttons_.size());
    const int current = int(buttons_.indexOf(qobject_cast<QRadioButton *>(QApplication::focusWidget())));
    if (current < 0)
        return;
    QRadioButton *next = buttons_[(current + step + count) % count];
    next->setFocus(Qt::TabFocusReason);
    next->setChecked(true);
}

// The classic arrangement, in the room the style leaves inside the frame:
// the items share its height in equal rows, eight pixels in from the left
// edge, each row as wide as that room.
void TRadioGroup::arrangeButtons()
{
    if (buttons_.isEmpty())
        return;
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect room = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    const int rows = int(buttons_.size());
    const int rowHeight = room.height() / rows;
    const int top = room.top() + (room.height() % rows) / 2;
    const int left = std::max(8, room.left());
    for (int i = 0; i < rows; ++i)
        buttons_[i]->setGeometry(left, top + i * rowHeight, room.right() + 1 - left, rowHeight);
}

void TRadioGroup::updateTabStop()
{
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFocusPolicy(i == itemIndex_ ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusProxy(buttons_.value(itemIndex_ < 0 ? 0 : itemIndex_));
}

#include "TRadioGroup.moc"

// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "StyleFit.h"

#include "EdgedIndicators.h"
#include "GroupFrames.h"
#include "controls/TEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QList>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace {

int textWidth(const QWidget *control, const QString &text)
{
    return QFontMetrics(control->font()).horizontalAdvance(text);
}

// The title stands whole in the room the style leaves it.
bool titleFits(const QGroupBox *box, const QStyle *style)
{
    if (box->title().isEmpty())
        return true;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return box->rect().contains(label) && label.width() >= textWidth(box, box->title());
}

// The indicator within the button's height, and the caption whole beside it.
bool buttonFits(const QAbstractButton *button, const QStyle *style)
{
    const bool radio = qobject_cast<const QRadioButton *>(button);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const int indicatorHeight = style->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, &option, button);
    const QRect indicator = style->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    const QRect contents = style->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    return indicatorHeight <= button->height() && button->rect().contains(indicator)
        && button->rect().contains(contents) && contents.width() >= textWidth(button, button->text());
}

// The text with a pixel of background at either end, and a line's height,
// inside the frame the style draws round it, beside the field's own inner
// margins: a style may leave out a frame that does not fit, so the size it
// asks for round the text is measured too.
bool fieldFits(const TEdit *field, const QStyle *style)
{
    const QStyleOptionFrame option = field->frameOption();
    const QSize text(textWidth(field, field->text()) + 2, QFontMetrics(field->font()).height());
    const QSize framed = style->sizeFromContents(QStyle::CT_LineEdit, &option, text, field);
    const QRect line = field->textLine();
    return line.width() >= text.width() && line.height() >= text.height()
        && framed.width() <= field->width() && framed.height() <= field->height();
}

// The menu bar is selected from the keyboard, Alt alone or F10, and walked
// with the arrows and Enter, only where the style offers that.
bool menuBarFits(const QMenuBar *bar, const QStyle *style)
{
    return style->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, bar);
}

bool fits(const QWidget *control)
{
    const QStyle *style = control->style();
    if (const auto *bar = qobject_cast<const QMenuBar *>(control))
        return menuBarFits(bar, style);
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return titleFits(box, style);
    if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control))
        return buttonFits(static_cast<const QAbstractButton *>(control), style);
    if (const auto *field = qobject_cast<const TEdit *>(control))
        return fieldFits(field, style);
    return true;
}

// Made the first time a control needs them, and kept for the program's run.
QStyle *fusion()
{
    static QStyle *const style = [] {
        QStyle *made = QStyleFactory::create(QStringLiteral("Fusion"));
        made->setParent(qApp);
        return made;
    }();
    return style;
}

// Check boxes and radio items keep a visible edge on dark schemes, over
// the application's style or over Fusion where that does not fit them.
QStyle *edged(bool ownStyle)
{
    const auto make = [](const QString &key) {
        QStyle *made = new EdgedIndicators(QStyleFactory::create(key));
        made->setParent(qApp);
        return made;
    };
    static QStyle *const overOwn = make(QApplication::style()->name());
    static QStyle *const overFusion = make(QStringLiteral("Fusion"));
    return ownStyle ? overOwn : overFusion;
}

// Group boxes over the application's style or over Fusion, with their
// frames kept where this display would lose them.
QStyle *keptFrames(bool ownStyle)
{
    const auto make = [](const QString &key) {
        QStyle *made = new GroupFrames(QStyleFactory::create(key));
        made->setParent(qApp);
        return made;
    };
    static QStyle *const overOwn = make(QApplication::style()->name());
    static QStyle *const overFusion = make(QStringLiteral("Fusion"));
    return ownStyle ? overOwn : overFusion;
}

} // namespace

void FitControlsToStyle(QWidget *window)
{
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    // The group boxes take one look, side by side: where one does not fit
    // the style at hand, none of them is drawn in it.
    bool groupsOwnStyle = true;
    for (QWidget *control : controls) {
        if (qobject_cast<QGroupBox *>(control)) {
            control->ensurePolished();
            groupsOwnStyle = groupsOwnStyle && fits(control);
        }
    }
    // Parents before children: a group's items are placed in the room its
    // own style leaves them.
    for (QWidget *control : controls) {
        control->ensurePolished();
        if (qobject_cast<QGroupBox *>(control)) {
            if (GroupFrames::losesFrames(groupsOwnStyle ? control->style() : fusion()))
                control->setStyle(keptFrames(groupsOwnStyle));
            else if (!groupsOwnStyle)
                control->setStyle(fusion());
            continue;
        }
        const bool ownStyle = fits(control);
        if (qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control))
            control->setStyle(edged(ownStyle));
        else if (!ownStyle)
            control->setStyle(fusion());
    }
}

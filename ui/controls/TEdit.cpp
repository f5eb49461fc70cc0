// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "TEdit.h"

#include "AccessibleActions.h"
#include "AccessibleFactory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#ifdef SEGMIRA_TELL_DESCRIPTION_TEXT
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#include <QVariantMap>
#endif

#include <algorithm>

namespace {

// The field's text for reading, selecting and copying; no editable text.
// The interface is made once, the first time anyone asks, which may be
// before the field is made read-only: it looks at that each time.
class FieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit FieldAccessible(TEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    TEdit *field() const { return static_cast<TEdit *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = field()->isReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return field()->text();
        if (kind == QAccessible::Description)
            return field()->description();
        return QAccessibleWidget::text(kind);
    }

    // Named by its own name, which says what it holds: the caption beside
    // it, whose mnemonic leads here, is not its label to assistive
    // technology. (Orca 43 reads a labelled field by its label alone.)
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return QAccessibleWidget::relations(match & ~QAccessible::Relation(QAccessible::Label));
    }

    void doAction(const QString &actionName) override
    {
        if (!ActionsBlocked(field()))
            QAccessibleWidget::doAction(actionName);
    }

    // A read-only field's text is written by the program alone.
    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind != QAccessible::Value)
            QAccessibleWidget::setText(kind, text);
        else if (!field()->isReadOnly())
            field()->setText(text);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = field()->selectionEnd();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    // The selection and the caret move only where the mouse and the keys
    // could move them: behind a modal window they stay as the user left
    // them, for Ctrl+C once the window is back.
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0 && !ActionsBlocked(field()))
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0 && !ActionsBlocked(field()))
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override
    {
        if (!ActionsBlocked(field()))
            field()->setCursorPosition(position);
    }
    QString text(int startOffset, int endOffset) const override
    {
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect local = field()->characterRect(offset);
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }
    // The whole text is in one font and colour: one run without attributes
    // of its own covers it. (An empty run at the offset would have a screen
    // reader take the text up to that offset for the run, and read the byte
    // without its last digit.)
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = count;
        return {};
    }
};

#ifdef SEGMIRA_TELL_DESCRIPTION_TEXT
// The change of an object's description, with its text, as AT-SPI tells it,
// sent on the connection to the accessibility bus that Qt's bridge made, so
// that it comes from the object readers know. Qt before 6.8 sends the object
// in place of the text.
void TellDescriptionChange(QAccessibleInterface *object, const QString &description)
{
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    QDBusMessage change = QDBusMessage::createSignal(
        QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(object)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    change << QStringLiteral("accessible-description") << 0 << 0 << QVariant::fromValue(QDBusVariant(description))
           << QVariantMap();
    bus.send(change);
}
#endif

} // namespace

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Before Qt's own interface, which would offer a read-only field's text
    // for writing.
    InstallAccessibleFactory<TEdit, FieldAccessible>();
}

QStyleOptionFrame TEdit::frameOption() const
{
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.state |= QStyle::State_Sunken;
    return option;
}

QRect TEdit::frameInside() const
{
    const QStyleOptionFrame option = frameOption();
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

// The line edit's own margin inside its frame, on either side.
constexpr int InnerMargin = 2;

QRect TEdit::textLine() const
{
    return frameInside().adjusted(InnerMargin, 0, -InnerMargin, 0);
}

void TEdit::placeText(int x)
{
    ensurePolished();
    const QRect inside = frameInside();
    const QRect line = textLine();
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int start = std::clamp(x, inside.left() + 1, inside.right() - textWidth);
    setTextMargins(start - line.left(), 0, line.right() - start - textWidth, 0);
}

QRect TEdit::characterRect(int position) const
{
    const QRect line = textLine().marginsRemoved(textMargins());
    // Laid out as the field lays out its text: a digit's advance need not
    // be a whole number of pixels, so a character starts where the text
    // before it ends, not after the sum of each character's rounded advance.
    QTextLayout layout(text(), font());
    layout.beginLayout();
    const QTextLine textLine = layout.createLine();
    layout.endLayout();
    const int start = qRound(textLine.cursorToX(position));
    const int end = position < text().size() ? qRound(textLine.cursorToX(position + 1)) : start + 1;
    const QFontMetrics metrics(font());
    const int top = line.top() + (line.height() - metrics.height() + 1) / 2;
    return QRect(line.left() + start, top, end - start, metrics.height());
}

void TEdit::setDescription(const QString &description)
{
    if (description == Description)
        return;
    Description = description;
    if (!QAccessible::isActive())
        return;
#ifdef SEGMIRA_TELL_DESCRIPTION_TEXT
    TellDescriptionChange(QAccessible::queryAccessibleInterface(this), description);
#else
    QAccessibleEvent change(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&change);
#endif
}

// The field keeps its selection while the menu bar has the keyboard, as an
// edit control keeps it while its window is not the active one: after F10
// or Alt, a menu item and its box, Ctrl+C still copies what was selected.
// QLineEdit keeps it only when the focus leaves for a popup or another
// window, so the menu bar's taking of the focus is passed on as a popup's.
void TEdit::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::MenuBarFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    QFocusEvent kept(event->type(), Qt::PopupFocusReason);
    QLineEdit::focusOutEvent(&kept);
}

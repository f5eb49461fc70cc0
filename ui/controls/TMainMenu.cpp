// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "TMainMenu.h"

#include "AccessibleActions.h"
#include "AccessibleFactory.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStyle>

namespace {

// The menu or menu bar that shows an action.
QWidget *menuShowing(const QAction *action)
{
    // The first menu or menu bar in Qt's list wins, so an action shown in several places is
    // reported in just one of them.
    const QList<QObject *> objects = action->associatedObjects();
    for (QObject *object : objects) {
        if (qobject_cast<QMenu *>(object) || qobject_cast<QMenuBar *>(object))
            return static_cast<QWidget *>(object);
    }
    return nullptr;
}

// A QAction is not a widget, so no widget interface can stand in for it: place, state and parent
// are worked out here from the action and from the menu or bar that shows it.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The owner is looked up once, here. An action that no menu shows yet gets a null owner, and
    // this interface then stays invalid even if the action is added to a menu later.
    explicit MenuItemAccessible(QAction *action)
        : action_(action)
        , owner_(menuShowing(action))
    {
    }
    MenuItemAccessible(const MenuItemAccessible &) = delete;
    MenuItemAccessible &operator=(const MenuItemAccessible &) = delete;

    // Goes false as soon as the action or its menu is destroyed. Most methods below use one or
    // both without a check, so they count on the caller having asked this first.
    bool isValid() const override { return action_ && owner_; }
    QObject *object() const override { return action_; }
    QWindow *window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(owner_); }

    // An item that opens a menu has that menu as its one child.
    int childCount() const override { return action_->menu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compared by the object behind the interface, not by the interface's own address.
        return child && action_->menu() && child->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *menu = child(0);
        // The point is in screen coordinates, as rect() is. A point over the item itself but
        // outside its menu gives null.
        return menu && menu->rect().contains(x, y) ? menu : nullptr;
    }

    QRect rect() const override
    {
        // QMenuBar and QMenu each have their own actionGeometry(), which QWidget lacks, hence the
        // two casts. The result is relative to the owner: an item at (40, 0) in a bar whose corner
        // is at (100, 200) on the screen ends up at (140, 200).
        QRect place;
        if (const auto *bar = qobject_cast<const QMenuBar *>(owner_))
            place = bar->actionGeometry(action_);
        else if (const auto *menu = qobject_cast<const QMenu *>(owner_))
            place = menu->actionGeometry(action_);
        return place.translated(owner_->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override
    {
        return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return ReadableCaption(action_->text());
        // toString() gives the portable form by default, such as "Ctrl+S", whatever the language.
        if (kind == QAccessible::Accelerator)
            return action_->shortcut().toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // An item of a closed menu is invisible even though its action is visible.
        state.invisible = !owner_->isVisible() || !action_->isVisible();
        // Items never hold the keyboard focus themselves; the active one, which the arrow keys or
        // the mouse picked, counts as focused.
        if (const auto *bar = qobject_cast<const QMenuBar *>(owner_))
            state.focused = bar->activeAction() == action_;
        else if (const auto *menu = qobject_cast<const QMenu *>(owner_))
            state.focused = menu->activeAction() == action_;
        state.hotTracked = owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, owner_);
        state.disabled = action_->isSeparator() || !action_->isEnabled();
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base class, so its address differs
        // from that of this object, and a void pointer could not be adjusted later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (action_->isSeparator())
            return {};
        return {action_->menu() ? showMenuAction() : pressAction()};
    }

    // Opens or closes the item's menu, or triggers the item.
    void doAction(const QString &actionName) override
    {
        // Asked again here, as the item may have been disabled since its actions were listed.
        if (!action_->isEnabled() || ActionsBlocked(owner_))
            return;
        if (actionName == pressAction() && !action_->menu()) {
            action_->trigger();
        } else if (actionName == showMenuAction() && action_->menu()) {
            // The one action works both ways: a menu that is open is closed. Otherwise making the
            // item active in its bar or menu brings its own menu up.
            if (action_->menu()->isVisible())
                action_->menu()->hide();
            else if (auto *bar = qobject_cast<QMenuBar *>(owner_))
                bar->setActiveAction(action_);
            else if (auto *menu = qobject_cast<QMenu *>(owner_))
                menu->setActiveAction(action_);
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Assistive technology may hold on to the interface after the action or the menu is gone;
    // these pointers then turn null instead of dangling.
    QPointer<QAction> action_;
    QPointer<QWidget> owner_;
};

} // namespace

TMainMenu::TMainMenu(QWidget *parent)
    : QMenuBar(parent)
{
    InstallAccessibleFactory<QAction, MenuItemAccessible>();
    // The bar's window is watched as a menu bar watches it for its keys.
    if (parent)
        parent->installEventFilter(this);
}

bool TMainMenu::event(QEvent *event)
{
    // Also reached through the setPalette() in followApplicationColours(), so the record is taken
    // anew each time. Taking it sets no palette, so the two do not chase each other.
    const bool handled = QMenuBar::event(event);
    if (event->type() == QEvent::PaletteChange)
        noteStyleColours();
    return handled;
}

// Qt gives the window its new colours before it works out its children's:
// the bar then lays the style's own colours over the window's new ones.
bool TMainMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::PaletteChange && styleColoured_)
        followApplicationColours();
    return QMenuBar::eventFilter(watched, event);
}

// The colours of the bar's own palette that differ from its window's.
void TMainMenu::noteStyleColours()
{
    // Set by Qt while the bar has a palette of its own. Without one the bar inherits its window's
    // colours by itself and there is nothing to keep.
    styleColoured_ = testAttribute(Qt::WA_SetPalette);
    if (!styleColoured_)
        return;
    const QPalette window = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    // Starts from an empty palette so that a role left out stays unset. If only the Window role
    // differs, only that is recorded, and the others remain free to follow the window.
    styleColours_ = QPalette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            if (colourRole != QPalette::NoRole && palette().brush(colourGroup, colourRole) != window.brush(colourGroup, colourRole))
                styleColours_.setBrush(colourGroup, colourRole, palette().brush(colourGroup, colourRole));
        }
    }
}

// Roles that are unset in the given palette are filled by Qt from the window's current one, which
// is how the new colours come in beneath the style's own.
void TMainMenu::followApplicationColours()
{
    setPalette(styleColours_);
}

#pragma once

#include <QMenuBar>

// A window's menu bar. Assistive technology meets its items, and those of
// its menus, as menu items whose actions are done only where a click could
// do them: not while a modal window blocks the menu bar's window.
class TMainMenu : public QMenuBar
{
    Q_OBJECT

public:
    explicit TMainMenu(QWidget *parent = nullptr);
};

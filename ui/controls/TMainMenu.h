// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QMenuBar>
#include <QPalette>

class QEvent;
class QObject;

// A window's menu bar. Assistive technology meets its items, and those of
// its menus, as menu items whose actions are done only where a click could
// do them: not while a modal window blocks the menu bar's window.
//
// A style may give the menu bar colours of its own (Breeze its header
// colours); Qt then fixes every other colour the bar had from its window at
// that moment too, so a later change of the application's colours would pass
// the bar by. The bar keeps the style's own colours and takes the rest anew
// from its window after each such change, as it would at a start in the new
// colours.
class TMainMenu : public QMenuBar
{
    Q_OBJECT

public:
    explicit TMainMenu(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteStyleColours();
    void followApplicationColours();

    QPalette styleColours_;
    bool styleColoured_ = false;
};

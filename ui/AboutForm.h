// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

#include <memory>

class QCloseEvent;
class QKeyEvent;

namespace Ui {
class TForm2;
}

// The About box: the program's name, version and date, and where to reach
// its maker. Created once; closing it only hides it.
class TForm2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

protected:
    // Sees every key typed in the box before the focused control does, and
    // before QDialog's own key handling.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Button1Click();
    bool FormKeyPress(const QKeyEvent *event);
    void CloseForm();

    std::unique_ptr<Ui::TForm2> ui;
};

extern TForm2 *Form2;

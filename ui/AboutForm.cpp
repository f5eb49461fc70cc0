// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "AboutForm.h"

#include "controls/AccessibleFactory.h"
#include "controls/ButtonAccessible.h"
#include "look/FixedFrame.h"
#include "look/LayoutFonts.h"
#include "look/StyleFit.h"
#include "look/WorkAreaFit.h"
#include "ui_AboutForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QPushButton>

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm2>())
{
    InstallAccessibleFactory<QPushButton, ButtonAccessible>();
    {
        const LayoutFonts fonts(this);
        ui->setupUi(this);
    }
    FitControlsToStyle(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | FixedFrameHint);
    // Placed where designed; a dialog with a parent is centred over it otherwise.
    move(387, 160);
    new WorkAreaFit(this);

    installEventFilter(this);
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TForm2::Button1Click()
{
    CloseForm();
}

// Escape closes the box here, before QDialog's own handling of it, which
// would call reject(): from Qt 6.3 on, QDialog::done() closes the window
// instead of hiding it, and so destroys its native window. Returns whether
// the key was used; any other key passes on unchanged.
bool TForm2::FormKeyPress(const QKeyEvent *event)
{
    if (!event->matches(QKeySequence::Cancel))
        return false;
    CloseForm();
    return true;
}

// The title-bar button and the window menu close the box like OK does.
void TForm2::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CloseForm();
}

// Closing only hides the box: it is made once for the whole run, and each
// showing is the same window.
void TForm2::CloseForm()
{
    setResult(QDialog::Rejected);
    hide();
}

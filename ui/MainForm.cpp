// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "MainForm.h"

#include "AboutForm.h"
#include "controls/AccessibleActions.h"
#include "controls/TCheckBox.h"
#include "controls/TEdit.h"
#include "controls/TPanel.h"
#include "look/Backdrop.h"
#include "look/FixedFrame.h"
#include "look/LayoutFonts.h"
#include "look/StyleFit.h"
#include "look/WorkAreaFit.h"
#include "modelqt.h"
#include "ui_MainForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWindow>
#include <QtGlobal>

#include <initializer_list>

TForm1 *Form1 = nullptr;

namespace {
TSegmentCode SegmentCode;
} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TForm1>())
{
    {
        const LayoutFonts fonts(this);
        ui->setupUi(this);
    }
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | FixedFrameHint);
    FitControlsToStyle(this);
    KeepDigitsApart(ui->Edit1);
    PlaceDataOverLegend();
    // The controls a change redraws, each over a group box whose drawing
    // beneath it would cost more than the control itself.
    for (QWidget *control : std::initializer_list<QWidget *>{ui->Edit1, ui->StaticText1, ui->Swapped, ui->StayOnTop,
                                                             ui->Common->button(0), ui->Common->button(1)})
        PaintOverBackdrop(control);
    // Fixed before the first show, so that the place below is the frame's.
    setFixedSize(sizeHint());
    move(360, 138);
    new WorkAreaFit(this);

    connect(ui->PanelA, &TPanel::clicked, this, &TForm1::PanelAClick);
    connect(ui->PanelB, &TPanel::clicked, this, &TForm1::PanelBClick);
    connect(ui->PanelC, &TPanel::clicked, this, &TForm1::PanelCClick);
    connect(ui->PanelD, &TPanel::clicked, this, &TForm1::PanelDClick);
    connect(ui->PanelE, &TPanel::clicked, this, &TForm1::PanelEClick);
    connect(ui->PanelF, &TPanel::clicked, this, &TForm1::PanelFClick);
    connect(ui->PanelG, &TPanel::clicked, this, &TForm1::PanelGClick);
    connect(ui->PanelP, &TPanel::clicked, this, &TForm1::PanelPClick);
    connect(ui->Swapped, &TCheckBox::toggled, this, &TForm1::SwappedClick);
    connect(ui->Common, &TRadioGroup::itemIndexChanged, this, &TForm1::CommonClick);
    connect(ui->StayOnTop, &TCheckBox::toggled, this, &TForm1::StayOnTopClick);
    connect(ui->Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ui->About1, &QAction::triggered, this, &TForm1::About1Click);

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    DataName = ui->Edit1->accessibleName();
#endif
    DescribeData({});
    FormCreate();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

// The legend labels the eight data digits with their bit numbers, so the
// digits stand right over the legend's.
void TForm1::PlaceDataOverLegend()
{
    const QString legend = ui->StaticText1->text();
    const int legendDigits = ui->StaticText1->x() - ui->Edit1->x()
        + QFontMetrics(ui->StaticText1->font()).horizontalAdvance(legend.left(legend.size() - int(TSegmentCode::TextLength)));
    ui->Edit1->placeText(legendDigits);
}

// F10 selects the menu bar, or leaves it, as Alt pressed and released alone
// does: the window is given exactly that press and release, so that the two
// keys work alike wherever the menu bar answers Alt. A key that no control
// of the window takes comes here.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F10 || event->modifiers() != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    QKeyEvent altPressed(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(this, &altPressed);
    QKeyEvent altReleased(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &altReleased);
}

void TForm1::FormCreate()
{
    SegmentCode.Reset();
}

void TForm1::PanelAClick() { ToggleBar(Segment::A, ui->PanelA); }
void TForm1::PanelBClick() { ToggleBar(Segment::B, ui->PanelB); }
void TForm1::PanelCClick() { ToggleBar(Segment::C, ui->PanelC); }
void TForm1::PanelDClick() { ToggleBar(Segment::D, ui->PanelD); }
void TForm1::PanelEClick() { ToggleBar(Segment::E, ui->PanelE); }
void TForm1::PanelFClick() { ToggleBar(Segment::F, ui->PanelF); }
void TForm1::PanelGClick() { ToggleBar(Segment::G, ui->PanelG); }
void TForm1::PanelPClick() { ToggleBar(Segment::P, ui->PanelP); }

void TForm1::ToggleBar(Segment segment, TPanel *panel)
{
    const TColor colour = SegmentCode.ToggleSegment(segment, CurrentBitOrder(), CurrentCommonPin());
    panel->setColor(toQColor(colour));
    const bool lit = colour == clRed;
    panel->setChecked(lit);
    const QString state = lit ? tr("lit") : tr("dark");
    panel->setAccessibleDescription(state);
    ShowChange(tr("%1 %2").arg(panel->accessibleName(), state));
}

void TForm1::SwappedClick()
{
    ui->StaticText1->setText(toQString(SegmentCode.Remap(CurrentBitOrder())));
    ShowChange({});
}

void TForm1::CommonClick()
{
    // The pin levels and the common pin flip together: the digit stays.
    SegmentCode.InvertAll(CurrentBitOrder());
    const QAbstractButton *chosen = ui->Common->button(ui->Common->itemIndex());
    ShowChange(tr("%1: %2").arg(ui->Common->accessibleName(), ReadableCaption(chosen->text())));
}

void TForm1::StayOnTopClick()
{
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, ui->StayOnTop->isChecked());
    // Told to the native window directly, the window system keeps the window
    // where it is; a widget's setWindowFlags() would recreate it.
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
}

void TForm1::Exit1Click()
{
    close();
}

// Shown modally without a nested event loop: the main window takes no input
// until the box closes, while whoever chose the menu item, a screen reader
// among them, has its answer at once.
void TForm1::About1Click()
{
    Form2->show();
}

// What a change did (empty for Swapped, whose change is the new legend)
// reaches a screen reader with the new byte, once.
void TForm1::ShowChange(const QString &change)
{
    const bool fieldHadFocus = ui->Edit1->hasFocus();
    DescribeData(change);
    ShowData();
    AnnounceData(change, fieldHadFocus);
}

// A screen reader reads the field with the legend that labels its digits.
// Where Qt cannot announce, the field's description gives the last change
// before the legend, as the change is heard only so: with the field as the
// focus moves to it, or as its description changes where the field has it
// already, before the new text. Where Qt can, the change is announced
// instead, and the legend is the end of the field's name: a reader presents
// the field with the description it generated in the last two seconds
// (Orca 48 and 51 keep it so), which a description that changed with
// Swapped would have been stale, while it reads the name afresh, and reads
// the field again as the name of the focus changes.
void TForm1::DescribeData(const QString &change)
{
    const QString legend = ui->StaticText1->text();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Q_UNUSED(change);
    ui->Edit1->setAccessibleName(tr("%1. %2").arg(DataName, legend));
#else
    ui->Edit1->setDescription(change.isEmpty() ? legend : tr("%1. %2").arg(change, legend));
#endif
}

// Where Qt can announce, what a reader would not say by itself. Swapped
// changes the field's name, with which a reader reads the whole field, byte
// and new legend, where the focus moves to it and where it had it already:
// nothing is announced. Where the focus moves to the field after another
// change, the change is announced. Where the field had the focus, the
// change and the byte, which no key of the user's wrote (Orca 48 and 51 say
// nothing of the new text).
void TForm1::AnnounceData(const QString &change, bool fieldHadFocus)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (change.isEmpty())
        return;
    const QString message = fieldHadFocus ? tr("%1. %2").arg(change, ui->Edit1->text()) : change;
    QAccessibleAnnouncementEvent announcement(ui->Edit1, message);
    QAccessible::updateAccessibility(&announcement);
#else
    Q_UNUSED(change);
    Q_UNUSED(fieldHadFocus);
#endif
}

// Where Qt cannot announce, a screen reader that has the field as its focus
// hears the new text as it replaces the selected old one. The new text goes
// in before the old, which then goes: Orca 43 reads an insertion that ends
// up selected, and took the old text's removal, were it first, for the user
// deleting what was selected. That is so whether or not the field has the
// focus now: a click by Orca on Swapped gives Swapped the focus for a moment,
// which Orca passes over, as the focus is back on the field in the same
// moment; a reader whose focus is elsewhere says nothing of the text.
void TForm1::ShowData()
{
    const QString data = toQString(SegmentCode.DataText());
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (QAccessible::isActive()) {
        ui->Edit1->deselect();
        ui->Edit1->setCursorPosition(0);
        ui->Edit1->insert(data);
        ui->Edit1->setSelection(int(data.size()), int(ui->Edit1->text().size() - data.size()));
        ui->Edit1->del();
    }
#endif
    ui->Edit1->setText(data);
    ui->Edit1->setFocus();
    ui->Edit1->selectAll();
}

BitOrder TForm1::CurrentBitOrder() const
{
    return ui->Swapped->isChecked() ? BitOrder::Swapped : BitOrder::Normal;
}

CommonPin TForm1::CurrentCommonPin() const
{
    return ui->Common->itemIndex() == 1 ? CommonPin::Anode : CommonPin::Cathode;
}

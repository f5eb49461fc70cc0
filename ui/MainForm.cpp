#include "MainForm.h"

#include "AboutForm.h"
#include "modelqt.h"
#include "LayoutFonts.h"
#include "ui_MainForm.h"

#include <QWindow>

TForm1 *Form1 = nullptr;

namespace {
TSegmentCode SegmentCode;
} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    ApplyLayoutFonts(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The field is as wide as the eight digits; the line edit's own inner
    // margin would scroll the first one out of sight.
    ui->Edit1->setTextMargins(-2, 0, -2, 0);
    // Fixed before the first show, so that the place below is the frame's.
    setFixedSize(sizeHint());
    move(360, 138);

    connect(ui->PanelA, &TPanel::clicked, this, &TForm1::PanelAClick);
    connect(ui->PanelB, &TPanel::clicked, this, &TForm1::PanelBClick);
    connect(ui->PanelC, &TPanel::clicked, this, &TForm1::PanelCClick);
    connect(ui->PanelD, &TPanel::clicked, this, &TForm1::PanelDClick);
    connect(ui->PanelE, &TPanel::clicked, this, &TForm1::PanelEClick);
    connect(ui->PanelF, &TPanel::clicked, this, &TForm1::PanelFClick);
    connect(ui->PanelG, &TPanel::clicked, this, &TForm1::PanelGClick);
    connect(ui->PanelP, &TPanel::clicked, this, &TForm1::PanelPClick);
    connect(ui->Swapped, &QCheckBox::toggled, this, &TForm1::SwappedClick);
    connect(ui->Common, &TRadioGroup::itemIndexChanged, this, &TForm1::CommonClick);
    connect(ui->StayOnTop, &QCheckBox::toggled, this, &TForm1::StayOnTopClick);
    connect(ui->Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ui->About1, &QAction::triggered, this, &TForm1::About1Click);

    FormCreate();
}

TForm1::~TForm1() = default;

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
    panel->setAccessibleDescription(colour == clRed ? tr("lit") : tr("dark"));
    ShowData();
}

void TForm1::SwappedClick()
{
    ui->StaticText1->setText(toQString(SegmentCode.Remap(CurrentBitOrder())));
    ShowData();
}

void TForm1::CommonClick()
{
    // The pin levels and the common pin flip together: the digit stays.
    SegmentCode.InvertAll(CurrentBitOrder());
    ShowData();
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

void TForm1::About1Click()
{
    Form2->exec();
}

void TForm1::ShowData()
{
    ui->Edit1->setText(toQString(SegmentCode.DataText()));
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

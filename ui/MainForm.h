// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "segment_code.h"
#include <QMainWindow>
#include <QString>

#include <memory>

class QKeyEvent;
class TPanel;

namespace Ui {
class TForm1;
}

// The program's working window: the digit's eight bars, the port byte they
// make, and the options that decide how the byte is written and read.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void PanelAClick();
    void PanelBClick();
    void PanelCClick();
    void PanelDClick();
    void PanelEClick();
    void PanelFClick();
    void PanelGClick();
    void PanelPClick();
    void SwappedClick();
    void CommonClick();
    void StayOnTopClick();
    void Exit1Click();
    void About1Click();

    void PlaceDataOverLegend();
    void ToggleBar(Segment segment, TPanel *panel);
    void ShowChange(const QString &change);
    void DescribeData(const QString &change);
    void ShowData();
    void AnnounceData(const QString &change, bool fieldHadFocus);
    BitOrder CurrentBitOrder() const;
    CommonPin CurrentCommonPin() const;

    std::unique_ptr<Ui::TForm1> ui;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The field's own name, which its accessible name gives with the legend.
    QString DataName;
#endif
};

extern TForm1 *Form1;

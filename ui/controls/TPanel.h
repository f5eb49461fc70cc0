// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;

// A raised panel with a centred caption and a fill colour of its own. It is
// clicked like a classic Windows panel: the left button goes down over it and
// comes up over it again. A release elsewhere, any other button and the second
// press of a double-click (any press within the double-click time of a click)
// raise nothing. It never takes the keyboard focus.
// To assistive technology it is a check box, checked or not as its owner
// says, whose toggle action is a click, done only where a click could be.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY checkedChanged)

public:
    explicit TPanel(QWidget *parent = nullptr);
    ~TPanel() override;

    QString text() const { return text_; }
    void setText(const QString &text);

    QColor color() const { return color_; }
    void setColor(const QColor &color);

    bool isChecked() const { return checked_; }
    void setChecked(bool checked);

    // What a click does, for those who cannot click.
    void click();

signals:
    void clicked();
    void textChanged(const QString &text);
    void colorChanged(const QColor &color);
    void checkedChanged(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString text_;
    QColor color_{Qt::gray};
    bool checked_ = false;
    bool pressed_ = false;
};

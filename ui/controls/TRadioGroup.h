// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled group of choices in one column, one of them chosen. It reports a
// choice only when a different item becomes chosen, by mouse or by arrow
// keys; clicking the item that is already chosen reports nothing. As with a
// classic radio group, the Tab key stops only at the chosen item.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)

public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList &items);

    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index);

    QRadioButton *button(int index) const;

signals:
    void itemIndexChanged(int index);
    void itemsChanged();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseButton(int index, bool checked);
    void stepChoice(int step);
    void arrangeButtons();
    void updateTabStop();

    QButtonGroup *group_;
    QList<QRadioButton *> buttons_;
    int itemIndex_ = -1;
};

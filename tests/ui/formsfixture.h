// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Builds the two windows as the start-up does, and drives them with
// synthetic input through their native windows, as the window system would:
// through the same double-click detection and modal blocking as real input.

#include "AboutForm.h"
#include "MainForm.h"
#include "Startup.h"
#include "controls/TEdit.h"
#include "controls/TPanel.h"
#include "controls/TRadioGroup.h"

#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QRadioButton>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QXmlStreamReader>

#include <initializer_list>
#include <memory>
#include <utility>

struct FormsFixture
{
    std::unique_ptr<TForm1> form1;

    bool create()
    {
        form1 = CreateForms();
        form1->show();
        return QTest::qWaitForWindowActive(form1.get());
    }

    void destroy() { form1.reset(); }

    template <typename T = QWidget>
    T *child(const char *name) const
    {
        T *found = form1->findChild<T *>(QLatin1String(name));
        if (!found)
            found = Form2->findChild<T *>(QLatin1String(name));
        return found;
    }

    TPanel *panel(char segment) const
    {
        const QByteArray name = QByteArray("Panel") + segment;
        return child<TPanel>(name.constData());
    }

    TEdit *edit() const { return child<TEdit>("Edit1"); }
    QLabel *legend() const { return child<QLabel>("StaticText1"); }
    QCheckBox *swapped() const { return child<QCheckBox>("Swapped"); }
    QCheckBox *stayOnTop() const { return child<QCheckBox>("StayOnTop"); }
    TRadioGroup *common() const { return child<TRadioGroup>("Common"); }
};

// A control's colour as the main window's layout designs it, read from the
// layout the program is built from (a test's resource, ":/layout/"), so that
// no test states it again; no colour where the layout gives the control none.
inline QColor DesignedColour(const char *control)
{
    QFile layout(QStringLiteral(":/layout/MainForm.ui"));
    if (!layout.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&layout);
    const auto isControl = [&xml, control] {
        return xml.name() == QLatin1String("widget")
            && xml.attributes().value(QLatin1String("name")) == QLatin1String(control);
    };
    while (!(xml.readNext() == QXmlStreamReader::StartElement && isControl()))
        if (xml.atEnd())
            return {};
    // The control's own properties, not those of the controls inside it.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("property")
            || xml.attributes().value(QLatin1String("name")) != QLatin1String("color")) {
            xml.skipCurrentElement();
            continue;
        }
        QHash<QString, int> channels;
        if (xml.readNextStartElement() && xml.name() == QLatin1String("color"))
            while (xml.readNextStartElement()) {
                const QString channel = xml.name().toString();
                channels.insert(channel, xml.readElementText().toInt());
            }
        return QColor(channels.value(QStringLiteral("red")), channels.value(QStringLiteral("green")),
                      channels.value(QStringLiteral("blue")));
    }
    return {};
}

// A point of a widget in its native window's coordinates.
inline QPoint inWindow(const QWidget *widget, QPoint point)
{
    return widget->mapTo(widget->window(), point);
}

inline QPoint centre(const QWidget *widget)
{
    return widget->rect().center();
}

inline void click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget->window()->windowHandle(), button, {}, inWindow(widget, centre(widget)));
}

// A quick double-click as the window system delivers it: press, release,
// double-click, release.
inline void doubleClick(QWidget *widget)
{
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, centre(widget)));
}

// Clicks a millisecond apart, or a gap of so many milliseconds between one
// click's release and the next one's press, each on a widget at a point of
// it, sent to the widgets with the window system's times, which QTest would
// space out. Qt takes none of them for a double-click.
inline void quickClicks(std::initializer_list<std::pair<QWidget *, QPoint>> clicks, ulong gap = 1)
{
    ulong time = 1000;
    for (const auto &[widget, point] : clicks) {
        if (time > 1000)
            time += gap - 1;
        const QPointF global = widget->mapToGlobal(QPointF(point));
        QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, {});
        press.setTimestamp(time++);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, {});
        release.setTimestamp(time++);
        QApplication::sendEvent(widget, &release);
    }
}

// The button goes down on the widget and comes up beside it.
inline void pressAndReleaseBeside(QWidget *widget)
{
    QWindow *window = widget->window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(widget, centre(widget)));
    const QPoint beside(widget->width() + 6, widget->height() / 2);
    QTest::mouseMove(window, inWindow(widget, beside));
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(widget, beside));
}

// The fill of a bar, read inside its bevel and clear of its caption.
inline QColor barFill(QWidget *panel)
{
    const QImage image = panel->grab().toImage();
    return image.pixelColor(2, 2);
}

// Every device pixel a window holds: its backing store, which the screen's
// grab would crop to the window's size in logical pixels. Taken once the
// window has stopped changing, as a style may fade a control into its new
// state (Windows' own style does).
inline QImage settledPixels(QWidget *window)
{
    const auto grab = [window] {
        QCoreApplication::processEvents();
        QPaintDevice *store = window->backingStore()->paintDevice();
        return store->devType() == QInternal::Image ? static_cast<QImage *>(store)->copy() : QImage();
    };
    QImage last = grab();
    for (int tries = 0; tries < 40; ++tries) {
        QTest::qWait(50);
        QImage now = grab();
        if (now == last)
            break;
        last = std::move(now);
    }
    return last;
}

// Where two pictures of the same size differ.
inline QRect PixelsDiffering(const QImage &a, const QImage &b)
{
    QRect found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

// For a failure's message: where two pictures of a window's pixels differ,
// the first differing pixel in each, and the window's controls that lie
// there. Empty where the pictures are the same.
inline QString PicturesDiffer(const QImage &a, const QImage &b, QWidget *window)
{
    if (a == b)
        return {};
    if (a.size() != b.size() || a.format() != b.format())
        return QStringLiteral("the pictures are %1 x %2 (format %3) and %4 x %5 (format %6)")
            .arg(a.width())
            .arg(a.height())
            .arg(int(a.format()))
            .arg(b.width())
            .arg(b.height())
            .arg(int(b.format()));
    const QRect differing = PixelsDiffering(a, b);
    QPoint first;
    for (int y = differing.top(); y <= differing.bottom() && first.isNull(); ++y)
        for (int x = differing.left(); x <= differing.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                first = QPoint(x, y);
                break;
            }
    const qreal ratio = window->devicePixelRatio();
    const QRect logical = QRectF(differing.x() / ratio, differing.y() / ratio, differing.width() / ratio,
                                 differing.height() / ratio)
                              .toAlignedRect();
    QStringList controls;
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (const QWidget *control : children)
        if (control->isVisible() && !control->objectName().isEmpty()
            && QRect(control->mapTo(window, QPoint(0, 0)), control->size()).intersects(logical))
            controls << control->objectName();
    return QStringLiteral("the pictures differ within %1, %2 %3 x %4 (device pixels), first at %5, %6: %7 and %8; "
                          "there lie %9")
        .arg(differing.x())
        .arg(differing.y())
        .arg(differing.width())
        .arg(differing.height())
        .arg(first.x())
        .arg(first.y())
        .arg(a.pixelColor(first).name(QColor::HexArgb), b.pixelColor(first).name(QColor::HexArgb),
             controls.join(QStringLiteral(", ")));
}

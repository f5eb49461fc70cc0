// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "GroupFrames.h"

#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTransform>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Read from Qt's own resources; the image is null where there is none at this path, which
// losesFrames() checks for.
QImage frameImage()
{
    return QImage(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
}

// A piece of a pixmap drawn into a rectangle.
struct Piece
{
    // In the coordinates the style was called with, its own painter transforms already applied.
    QRectF target;
    QPixmap pixmap;
    // In the pixmap's own pixels, so it fits any copy of the same size.
    QRectF source;
};

// Takes down the pixmaps a style draws, each where it draws it, and draws
// nothing: what a frame is made of, at the places the style's version of Qt
// gives it.
class PieceEngine : public QPaintEngine
{
public:
    // Claims every feature, so that QPainter hands the pixmaps on rather than emulating what an
    // engine lacks.
    PieceEngine()
        : QPaintEngine(AllFeatures)
    {
    }

    // QPainter does not become active on a device whose engine fails to begin.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState &state) override
    {
        // The transform is kept until the next change, as later pixmaps come without one.
        if (state.state() & DirtyTransform)
            transform_ = state.transform();
    }
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        // After a translation by 10 to the right, a target at x 0 is kept as x 10, and can be
        // drawn without the style's transform.
        pieces << Piece{transform_.mapRect(target), pixmap, source};
    }

    QList<Piece> pieces;

private:
    QTransform transform_;
};

class PieceRecorder : public QPaintDevice
{
public:
    explicit PieceRecorder(QRect area)
        : area_(area)
    {
    }

    QPaintEngine *paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but must hand out an engine that can be written to.
    mutable PieceEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        constexpr int dotsPerInch = 96;
        switch (metric) {
        case PdmWidth:
            // Measured from the origin and not from the area's left edge: an area at x 10, 100
            // wide, has its right at 109 and needs a device 110 wide.
            return area_.right() + 1;
        case PdmHeight:
            return area_.bottom() + 1;
        case PdmWidthMM:
            return qRound((area_.right() + 1) * 25.4 / dotsPerInch);
        case PdmHeightMM:
            return qRound((area_.bottom() + 1) * 25.4 / dotsPerInch);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dotsPerInch;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            // At a ratio of 1 QPainter adds no scaling of its own, so the pieces stay in logical
            // coordinates.
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QRect area_;
};

} // namespace

bool GroupFrames::losesFrames(const QStyle *style)
{
    // Tried once and kept for the program's run: the image goes through a pixmap in the display's
    // format and back, and its alpha is compared. With two bits of alpha just 0, 85, 170 and 255
    // are left, so a faint 10 comes back as 0.
    static const bool fusionLoses = [] {
        const QImage image = frameImage();
        if (image.isNull())
            return false;
        const QImage shown = QPixmap::fromImage(image).toImage();
        return shown.convertToFormat(QImage::Format_Alpha8) != image.convertToFormat(QImage::Format_Alpha8);
    }();
    if (!fusionLoses)
        return false;
    // The class is known here through an instance alone; its meta-object is static data and
    // outlives the instance deleted here.
    static const QMetaObject *const fusion = [] {
        const std::unique_ptr<QStyle> made(QStyleFactory::create(QStringLiteral("Fusion")));
        return made ? made->metaObject() : nullptr;
    }();
    // Goes by the style's class: Fusion or a class derived from it. A proxy style with Fusion
    // beneath does not count.
    return fusion && style->metaObject()->inherits(fusion);
}

// The proxy takes ownership of the style. Without NoFormatConversion the copy would take the
// display's format and lose the very alpha it is there to keep.
GroupFrames::GroupFrames(QStyle *style)
    : QProxyStyle(style)
    , frame_(QPixmap::fromImage(frameImage(), Qt::NoFormatConversion))
{
}

void GroupFrames::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The style's own frame, taken down piece by piece, and drawn again with
    // the frame image's pieces taken from the copy that keeps its alpha.
    PieceRecorder recorder(option->rect);
    {
        // The block ends this painter before the pieces are read and before the recorder goes.
        QPainter recording(&recorder);
        QProxyStyle::drawPrimitive(element, option, &recording, widget);
    }
    const QList<Piece> &pieces = recorder.engine.pieces;
    // The image is recognised by its size. The check for an empty list is needed because all_of is
    // true of one, and a style that draws no pixmap would then get no frame.
    const bool ofTheFrame = !pieces.isEmpty() && std::all_of(pieces.begin(), pieces.end(), [this](const Piece &piece) {
        return piece.pixmap.size() == frame_.size();
    });
    if (!ofTheFrame) {
        // The recording left nothing on the real painter, so the style now draws there itself.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The caller's painter applies its own transform here, just as it would to the style's
    // drawing.
    for (const Piece &piece : pieces)
        painter->drawPixmap(piece.target, frame_, piece.source);
}

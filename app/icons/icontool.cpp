// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// Makes the icon files the desktop and Windows want from the icon's two
// hand-drawn pixel images:
//
//   icontool SMALL.xpm LARGE.xpm OUTDIR
//
// writes OUTDIR/segmira-16.png and -32.png, OUTDIR/segmira.svg (the large
// image, pixel for pixel, as squares) and OUTDIR/segmira.ico (both images,
// 16 colours each).

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <utility>

namespace {

// Walks each row from left to right, merging neighbouring pixels of equal colour into
// one-pixel-high rectangles. Returns false if the file cannot be opened.
bool writeSvg(const QImage &image, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream svg(&file);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << image.width() << "\" height=\""
        << image.height() << "\" viewBox=\"0 0 " << image.width() << ' ' << image.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    // One rectangle for each run of equal pixels in a row.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            const QRgb colour = image.pixel(x, y);
            int end = x + 1;
            // In a row A A B, the first run starts at 0 and ends at 2, giving a width of 2; the
            // next starts at 2.
            while (end < image.width() && image.pixel(end, y) == colour)
                ++end;
            // Fully transparent runs get no rectangle, so the background shows through. The
            // colour's name has no alpha, so any other pixel is drawn opaque.
            if (qAlpha(colour) != 0)
                svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" fill=\"" << QColor(colour).name() << "\"/>\n";
            x = end;
        }
    }
    svg << "</svg>\n";
    return svg.status() == QTextStream::Ok;
}

// One icon image in the classic form: a 16-colour bitmap, bottom row first,
// followed by its transparency mask.
QByteArray icoImage(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    // Black takes entry 0 before any pixel is read, because transparent pixels are stored as index
    // 0. Opaque black shares that entry.
    QList<QRgb> colours{qRgb(0, 0, 0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (qAlpha(image.pixel(x, y)) != 0 && !colours.contains(image.pixel(x, y)))
                colours << image.pixel(x, y);
    // The header promises 16 palette entries, so unused ones are filled with black. This leaves
    // room for 15 opaque colours besides black.
    colours.resize(16, qRgb(0, 0, 0));

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Rows are padded to whole 32-bit words. At width 16, the colours take 8 bytes and the mask 4;
    // at width 32, they take 16 and 4.
    const int colourRow = ((width * 4 + 31) / 32) * 4;
    const int maskRow = ((width + 31) / 32) * 4;
    // The height is doubled because it counts the colour rows and the mask rows together. For the
    // 16-pixel image the data size is (8 + 4) * 16 = 192 bytes.
    out << quint32(40) << qint32(width) << qint32(height * 2) << quint16(1) << quint16(4) << quint32(0)
        << quint32((colourRow + maskRow) * height) << qint32(0) << qint32(0) << quint32(16) << quint32(0);
    for (QRgb colour : std::as_const(colours))
        out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int index = qAlpha(pixel) != 0 ? int(colours.indexOf(pixel)) : 0;
            // Two pixels share a byte, the left one in the high half: index 3 at x = 4 and 10 at x
            // = 5 make row[2] 0x3A.
            row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
        }
        out.writeRawData(row.constData(), int(row.size()));
    }
    // A set mask bit means transparent, with the leftmost pixel in the highest bit: x = 10 sets
    // 0x20 in byte 1.
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < width; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.writeRawData(row.constData(), int(row.size()));
    }
    return data;
}

bool writeIco(const QList<QImage> &images, const QString &path)
{
    // The bodies are built first, as the directory written ahead of them needs their sizes.
    QList<QByteArray> bodies;
    for (const QImage &image : images)
        bodies << icoImage(image);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    // Image data begins after the 6-byte header and one 16-byte entry per image. With two images
    // the first starts at 38; its 296 bytes put the second at 334.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        out << quint8(images[i].width()) << quint8(images[i].height()) << quint8(16) << quint8(0) << quint16(1)
            << quint16(4) << quint32(bodies[i].size()) << offset;
        offset += quint32(bodies[i].size());
    }
    // Written raw, since streaming a QByteArray with << would put a length before it and shift the
    // offsets.
    for (const QByteArray &body : std::as_const(bodies))
        out.writeRawData(body.constData(), int(body.size()));
    return out.status() == QDataStream::Ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: icontool SMALL.xpm LARGE.xpm OUTDIR\n");
        return 2;
    }
    const QImage small = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    const QImage large = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
    const QString out = QString::fromLocal8Bit(argv[3]);
    // An image that could not be loaded is null and has size 0 x 0, so it is refused here too.
    if (small.size() != QSize(16, 16) || large.size() != QSize(32, 32)) {
        std::fprintf(stderr, "icontool: expected a 16 x 16 and a 32 x 32 image\n");
        return 1;
    }
    // Stops at the first failure, leaving the files already written in place. The output folder
    // must exist, as nothing here creates it.
    const bool written = small.save(out + QStringLiteral("/segmira-16.png"))
                         && large.save(out + QStringLiteral("/segmira-32.png"))
                         && writeSvg(large, out + QStringLiteral("/segmira.svg"))
                         && writeIco({small, large}, out + QStringLiteral("/segmira.ico"));
    if (!written) {
        std::fprintf(stderr, "icontool: cannot write to %s\n", argv[3]);
        return 1;
    }
    return 0;
}

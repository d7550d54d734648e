/*
 * Makes the program's pictures in two ways: flags are painted with QPainter at whatever size is
 * asked, while the logo, glyphs and window icon are read by pixels() from raw RGBA resources that
 * exist at fixed sizes. Flags and single images are made anew at each call; glyph icons stay in a
 * static array.
 */
#include "app/artwork.h"

#include <array>

#include <QPainter>
#include <QResource>

namespace Artwork {
namespace {

void horizontalBands(QPainter &p, const QRectF &r, std::initializer_list<std::pair<QColor, int>> bands)
{
    // Weights are shares of the height: 1, 2, 1 on a height of 40 give bands of 10, 20 and 10.
    int total = 0;
    for (const auto &band : bands)
        total += band.second;
    qreal y = r.top();
    for (const auto &[color, weight] : bands) {
        const qreal h = r.height() * weight / total;
        p.fillRect(QRectF(r.left(), y, r.width(), h), color);
        y += h;
    }
}

void unionFlag(QPainter &p, const QRectF &r)
{
    p.fillRect(r, QColor(0x01, 0x21, 0x69));
    p.setRenderHint(QPainter::Antialiasing);
    // All widths are fifteenths of the height. At 30 high a unit is 2, so the white cross is 10
    // wide and the red one 6, which leaves 2 of white on each side.
    const qreal unit = r.height() / 15.0;
    auto diagonals = [&](const QColor &color, qreal width) {
        p.setPen(QPen(color, width));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
    };
    // The order makes the picture: red over white on the diagonals, then the upright cross over
    // both. Only the slanted lines need antialiasing; with it off again, the cross and the
    // caller's border keep hard edges.
    diagonals(Qt::white, 3 * unit);
    diagonals(QColor(0xC8, 0x10, 0x2E), unit);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPointF c = r.center();
    p.fillRect(QRectF(r.left(), c.y() - 2.5 * unit, r.width(), 5 * unit), Qt::white);
    p.fillRect(QRectF(c.x() - 2.5 * unit, r.top(), 5 * unit, r.height()), Qt::white);
    p.fillRect(QRectF(r.left(), c.y() - 1.5 * unit, r.width(), 3 * unit), QColor(0xC8, 0x10, 0x2E));
    p.fillRect(QRectF(c.x() - 1.5 * unit, r.top(), 3 * unit, r.height()), QColor(0xC8, 0x10, 0x2E));
}

// An image of data/pixels (scripts/decode-pixels.sh): RGBA as it stands in the resources, taken
// without an image reader, which would first load every image plugin Qt has. Null if the file is
// missing or not of that size.
QPixmap pixels(const QString &name, const QSize &size)
{
    const QResource resource(QStringLiteral(":/pixels/%1-%2.rgba").arg(name).arg(size.width()));
    const QByteArray bytes = resource.uncompressedData();
    // QImage trusts the size it is told and would read past a shorter buffer. At 4 bytes a pixel,
    // 16 by 16 needs 1024; a missing file gives 0 bytes and fails here too.
    if (bytes.size() != qsizetype(size.width()) * size.height() * 4)
        return QPixmap();
    // The QImage only borrows the bytes, so the pixmap has to be made while they still live.
    return QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(bytes.constData()), size.width(), size.height(),
                                     size.width() * 4, QImage::Format_RGBA8888));
}

} // namespace

QPixmap flag(I18n::Language language, const QSize &size)
{
    // A new pixmap's content is undefined, so each case has to cover the whole area.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    switch (language) {
    case I18n::Language::German:
        horizontalBands(p, r, {{Qt::black, 1}, {QColor(0xDD, 0x00, 0x00), 1}, {QColor(0xFF, 0xCE, 0x00), 1}});
        break;
    case I18n::Language::English:
        unionFlag(p, r);
        break;
    case I18n::Language::French: {
        const qreal w = r.width() / 3;
        p.fillRect(QRectF(0, 0, w, r.height()), QColor(0x00, 0x55, 0xA4));
        p.fillRect(QRectF(w, 0, w, r.height()), Qt::white);
        p.fillRect(QRectF(2 * w, 0, r.width() - 2 * w, r.height()), QColor(0xEF, 0x41, 0x35));
        break;
    }
    case I18n::Language::Spanish:
        horizontalBands(p, r,
                        {{QColor(0xAA, 0x15, 0x1B), 1}, {QColor(0xF1, 0xBF, 0x00), 2}, {QColor(0xAA, 0x15, 0x1B), 1}});
        break;
    }
    p.setPen(QColor(0x60, 0x60, 0x60));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height; without the
    // reduction its right and bottom edges would fall outside the pixmap.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    return pixmap;
}

QPixmap logo(const QSize &size) { return pixels(QStringLiteral("logo"), size); }

QSize glyphSize(Glyph which) { return which == Glyph::Info ? QSize(22, 22) : QSize(16, 16); }

QIcon glyph(Glyph which)
{
    // The file names scripts/render-glyphs.sh gives the images of data/glyphs/*.svg.
    static constexpr const char16_t *names[]
        = {u"connect", u"disconnect", u"sendall", u"load",    u"save",    u"done",
           u"confirm", u"cancel",     u"info",    u"pending", u"refused", u"unanswered"};
    // This checks the count only. The names are indexed by the value of Glyph, so they must also
    // stand in the order of the enum.
    static_assert(std::size(names) == std::size(AllGlyphs));
    static std::array<QIcon, std::size(AllGlyphs)> icons;
    QIcon &icon = icons[size_t(which)];
    // An icon is null until it gets a pixmap. addPixmap() ignores a null one, so a glyph whose
    // images failed to load is tried again at the next call.
    if (icon.isNull()) {
        const QString name = QString::fromUtf16(names[size_t(which)]);
        // For Save this loads save-16.rgba and save-32.rgba; QIcon takes the larger on a
        // high-density screen.
        for (const int scale : {1, 2})
            icon.addPixmap(pixels(name, glyphSize(which) * scale));
    }
    return icon;
}

QIcon windowIcon() { return QIcon(pixels(QStringLiteral("window-icon"), QSize(48, 48))); }

} // namespace Artwork

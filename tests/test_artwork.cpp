#include "app/artwork.h"

#include <QtTest>

// The glyphs and the window icon are carried as plain pixels decoded from the images beside them
// in data/ (scripts/decode-pixels.sh): each must still be its image, pixel for pixel, at every size
// it is carried at. A glyph or icon drawn anew without decoding it again fails here.
class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void pixelsAreTheirImages_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("image");
        // The file names scripts/render-glyphs.sh gives the images of data/glyphs/*.svg.
        const std::pair<Artwork::Glyph, const char *> glyphs[] = {
            {Artwork::Glyph::Connect, "connect"}, {Artwork::Glyph::Disconnect, "disconnect"},
            {Artwork::Glyph::SendAll, "sendall"}, {Artwork::Glyph::Load, "load"},
            {Artwork::Glyph::Save, "save"},       {Artwork::Glyph::Done, "done"},
            {Artwork::Glyph::Confirm, "confirm"}, {Artwork::Glyph::Cancel, "cancel"},
            {Artwork::Glyph::Info, "info"},       {Artwork::Glyph::Pending, "pending"},
            {Artwork::Glyph::Refused, "refused"}, {Artwork::Glyph::Unanswered, "unanswered"},
        };
        static_assert(std::size(glyphs) == std::size(Artwork::AllGlyphs));
        for (const auto &[glyph, name] : glyphs) {
            for (const int scale : {1, 2}) {
                const QSize size = Artwork::glyphSize(glyph) * scale;
                const QString file = u"glyphs/png/%1-%2.png"_qs.arg(QString::fromLatin1(name)).arg(size.width());
                QTest::addRow("%s", qPrintable(file)) << Artwork::glyph(glyph) << size << file;
            }
        }
        const QString icon = u"icons/hicolor/48x48/apps/org.pendrak.Pendrak.png"_qs;
        QTest::addRow("window icon") << Artwork::windowIcon() << QSize(48, 48) << icon;
    }

    void pixelsAreTheirImages()
    {
        QFETCH(QIcon, icon);
        QFETCH(QSize, size);
        QFETCH(QString, image);
        QVERIFY(icon.availableSizes().contains(size));
        const QImage expected(QStringLiteral(PENDRAK_DATA_DIR "/") + image);
        QVERIFY2(!expected.isNull(), qPrintable(image));
        const QImage shown = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown, expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
};

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"

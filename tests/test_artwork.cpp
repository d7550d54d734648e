#include "app/artwork.h"
#include "app/groupboxstyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QtTest>

// The glyphs, the window icon and the logo are carried as plain pixels decoded from the images
// beside them in data/ (scripts/decode-pixels.sh): each must still be its image, pixel for pixel,
// at every size it is carried at. A glyph, icon or logo drawn anew without decoding it again fails here.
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
        // The logo at the sizes of the main window's and the info window's labels.
        for (const QSize size : {QSize(170, 25), QSize(230, 34)}) {
            const QString file = u"logo/logo-%1.png"_qs.arg(size.width());
            QTest::addRow("%s", qPrintable(file)) << QIcon(Artwork::logo(size)) << size << file;
        }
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

    // The group boxes draw their frame themselves, from the image Fusion draws it with: each kind
    // of box must look as under Fusion itself, pixel for pixel.
    void groupBoxesLookAsUnderFusion_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("checkable");
        QTest::newRow("titled") << u"Modem Type"_qs << false;
        QTest::newRow("untitled") << QString() << false;
        QTest::newRow("checkable, untitled") << QString() << true;
    }

    void groupBoxesLookAsUnderFusion()
    {
        QFETCH(QString, title);
        QFETCH(bool, checkable);
        QApplication::setStyle(u"fusion"_qs);
        auto box = [&](QWidget &window) {
            window.setFont(QFont(window.font().family(), 8));
            auto *group = new QGroupBox(title, &window);
            group->setCheckable(checkable);
            group->setGeometry(0, 0, 249, 57);
            return group;
        };
        QWidget fusionWindow;
        QGroupBox *underFusion = box(fusionWindow);
        QWidget window;
        QGroupBox *ours = box(window);
        GroupBoxStyle::applyTo(&window);
        QVERIFY(ours->style() != QApplication::style());
        QCOMPARE(ours->grab().toImage(), underFusion->grab().toImage());
    }
};

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"

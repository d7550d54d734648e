// The answer display's byte handling against a small model of its rules: a run of CRs with at most
// one LF after it ends a line, so does a lone LF, nothing shown is overwritten, a line wraps after
// 132 columns, control characters show as their pictures, and only the last lines are kept. The
// bytes arrive in batches of any size.
#include "answerdisplay.h"
#include "cp1252.h"
#include "fuzzcheck.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kKeptLines = 64;
constexpr int kColumns = 132;

QPlainTextEdit &view()
{
    static int argc = 1;
    static char name[] = "fuzz_display";
    static char *argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    static QPlainTextEdit *edit = new QPlainTextEdit;
    Q_UNUSED(offscreen);
    Q_UNUSED(app);
    return *edit;
}

QStringList model(const QByteArray &bytes)
{
    static const QRegularExpression lineEnd(u"\r+\n?"_qs);
    const QString text = Cp1252::decode(bytes).replace(lineEnd, u"\n"_qs);
    QStringList lines{QString()};
    for (const QChar c : text) {
        if (c == u'\n') {
            lines.append(QString());
            continue;
        }
        if (lines.last().size() == kColumns)
            lines.append(QString());
        QChar shown = c;
        if (c.unicode() < 0x20)
            shown = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7F)
            shown = QChar(char16_t(0x2421));
        lines.last().append(shown);
    }
    return lines.mid(std::max<qsizetype>(0, lines.size() - kKeptLines));
}

QStringList shown(const QPlainTextEdit &edit)
{
    QStringList lines;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    QPlainTextEdit &edit = view();
    edit.clear();
    AnswerDisplay display(&edit, kKeptLines);
    const qsizetype batch = 1 + data[0] % 97;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    for (qsizetype at = 0; at < bytes.size(); at += batch)
        display.append(bytes.mid(at, batch));
    FUZZ_CHECK(shown(edit) == model(bytes));
    // No event loop runs here: what the edits posted (layout and repaint requests, objects to
    // delete later) is delivered now, or it piles up from one input to the next.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

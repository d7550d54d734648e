// The answer display's byte handling against a small model of its rules: a run of CRs with at most
// one LF after it ends a line, so does a LF with a run of CRs after it, nothing shown is
// overwritten, a line wraps after 132 columns without cutting a name, control characters show as
// their names (⟨name⟩ in the saved text), and only the last lines are kept. The bytes arrive in
// batches of any size. The view lays out and paints what it shows at a display's size, and a
// selection of everything copies what "Save answers…" writes.
#include "app/answerdisplay.h"
#include "fuzzcheck.h"
#include "i18n/cp1252.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kKeptLines = 64;
constexpr int kColumns = 132;

AnswerView &view()
{
    static int argc = 1;
    static char name[] = "fuzz_display";
    static char *argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    static AnswerView *edit = [] {
        auto *view = new AnswerView;
        view->resize(233, 150); // the window's display: long lines wrap at its width
        return view;
    }();
    Q_UNUSED(offscreen);
    Q_UNUSED(app);
    return *edit;
}

// The name a control shows as; empty for a character shown as itself.
QString controlName(char16_t u)
{
    static const QStringList c0 = QString::fromLatin1("NUL SOH STX ETX EOT ENQ ACK BEL BS HT LF VT FF CR SO SI "
                                                      "DLE DC1 DC2 DC3 DC4 NAK SYN ETB CAN EM SUB ESC FS GS RS US")
                                      .split(u' ');
    if (u < 0x20)
        return c0.at(u);
    if (u == 0x7F)
        return u"DEL"_qs;
    if (u >= 0x80 && u < 0xA0)
        return u"x%1"_qs.arg(int(u), 2, 16).toUpper().replace(u'X', u'x');
    return {};
}

// The lines shown and the lines of the saved text.
std::pair<QStringList, QStringList> model(const QByteArray &bytes)
{
    static const QRegularExpression lineEnd(u"\r+\n?|\n\r*"_qs);
    const QString text = Cp1252::decode(bytes).replace(lineEnd, u"\n"_qs);
    QStringList lines{QString()}, saved{QString()};
    for (const QChar c : text) {
        if (c == u'\n') {
            lines.append(QString());
            saved.append(QString());
            continue;
        }
        const QString name = controlName(c.unicode());
        const QString shown = name.isEmpty() ? QString(c) : name;
        if (!lines.last().isEmpty() && lines.last().size() + shown.size() > kColumns) {
            lines.append(QString());
            saved.append(QString());
        }
        lines.last().append(shown);
        saved.last().append(name.isEmpty() ? QString(c) : u'\u27E8' + name + u'\u27E9');
    }
    const qsizetype from = std::max<qsizetype>(0, lines.size() - kKeptLines);
    return {lines.mid(from), saved.mid(from)};
}

QStringList shown(const AnswerView &view)
{
    QStringList lines;
    for (int line = 0; line < view.lines().count(); ++line)
        lines.append(view.lines().at(line).text);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    AnswerView &edit = view();
    edit.clear();
    AnswerDisplay display(&edit, kKeptLines);
    const qsizetype batch = 1 + data[0] % 97;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    for (qsizetype at = 0; at < bytes.size(); at += batch)
        display.append(bytes.mid(at, batch));
    const auto [lines, saved] = model(bytes);
    FUZZ_CHECK(shown(edit) == lines);
    FUZZ_CHECK(display.text() == saved.join(u'\n'));
    edit.selectAll();
    FUZZ_CHECK(edit.selectedText() == display.text());
    if (data[0] & 1) { // half the inputs are painted, scrolled to the top and at the end
        edit.grab();
        edit.verticalScrollBar()->setValue(0);
        edit.grab();
    }
    // No event loop runs here: what the edits posted (layout and repaint requests, objects to
    // delete later) is delivered now, or it piles up from one input to the next.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

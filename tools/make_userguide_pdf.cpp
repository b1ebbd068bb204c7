// Renders the user guide (Markdown text) to a PDF document. Run by the build:
//   make_userguide_pdf <guide.md> <output file>
// needs no display (it runs on the offscreen platform).
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <guide.md> <output.pdf>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument doc;
    doc.setDefaultStyleSheet(QStringLiteral("h1 { color: #265c42; } h2 { color: #265c42; } "
                                            "th { background-color: #e4eee4; }"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    doc.setDefaultFont(font);
    // Markdown in, then once more through HTML so that the style sheet
    // (heading colours, table header shading) applies.
    QTextDocument md;
    md.setMarkdown(QString::fromUtf8(in.readAll()));
    doc.setHtml(md.toHtml());

    const QString out = QString::fromLocal8Bit(argv[2]);
    {
        QPdfWriter pdf(out);
        pdf.setTitle(QStringLiteral("Kornelvane user guide"));
        pdf.setCreator(QStringLiteral("Kornelvane"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
        pdf.setResolution(300);
        doc.print(&pdf);
    }
    QFile check(out);
    if (!check.open(QIODevice::ReadOnly) || !check.read(5).startsWith("%PDF-")) {
        std::fprintf(stderr, "writing %s failed\n", argv[2]);
        return 1;
    }
    return 0;
}

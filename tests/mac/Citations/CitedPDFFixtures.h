#pragma once
// PDFs for the cited-page tests, written in memory: QPdfWriter at 72 dpi (page points), one
// list of lines per page, each line at its own baseline; and one written by hand whose
// text maps a glyph to a character outside the BMP (QPdfWriter cannot write that mapping).
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include "standin/SampleWorkspace.h"

namespace mvk::test {

inline constexpr int kFixtureFirstBaseline = 100; // points from the page's top
inline constexpr int kFixtureLineHeight = 16;

// A line of text at its baseline (points from the page's top), in drawing order: the PDF
// library reads a page's text in the order it was drawn, not from top to bottom.
struct PlacedLine
{
    int baseline = 0;
    QString text;
};

inline QByteArray writePlacedTestPDF(const QList<QList<PlacedLine>> &pages)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&out);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        painter.setFont(font);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            if (p > 0)
                writer.newPage();
            for (const PlacedLine &line : pages[p])
                painter.drawText(72, line.baseline, line.text);
        }
    }
    return bytes;
}

// Lines one under the other from the first baseline; an empty line leaves a gap.
inline QByteArray writeTestPDF(const QList<QStringList> &pages)
{
    QList<QList<PlacedLine>> placed;
    for (const QStringList &lines : pages) {
        QList<PlacedLine> page;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].isEmpty())
                page.append({kFixtureFirstBaseline + int(i) * kFixtureLineHeight, lines[i]});
        }
        placed.append(page);
    }
    return writePlacedTestPDF(placed);
}

// One page, Helvetica, whose "Z" reads as U+1D400: "Al ZZ beta gamma" / "Second Z line here".
inline QByteArray nonBMPTestPDF()
{
    const QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                            "1 begincodespacerange <00> <FF> endcodespacerange\n"
                            "1 beginbfchar <5A> <D835DC00> endbfchar\n"
                            "1 beginbfrange <20> <59> <0020> endbfrange\n"
                            "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    const QByteArray content = "BT /F1 12 Tf 72 700 Td (Al ZZ beta gamma) Tj 0 -20 Td (Second Z line here) Tj ET\n";
    return standin::assemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "endstream",
    });
}

} // namespace mvk::test

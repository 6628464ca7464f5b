/*
 * Renders memos to PDF bytes and reads them back with the pdfinfo and pdftotext command line
 * tools, so both must be on the path. A memo with fixed company, time and decision goes through
 * renderMemoPDF into a temporary file, and the tests check the document information and the text
 * of each page. Page text is compared with blanks removed, because extraction does not keep the
 * layout's spacing. The last test looks at the styled body text directly, without rendering, and
 * the body test relies on that same text as its expected value.
 */
#include "MarviskMac/LocalUnderwriting/Memo/MemoPDFWriter.h"

#include "MarviskMac/LocalUnderwriting/Memo/MemoFormat.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFuture>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

using namespace mvk;

namespace {

const QString kCompany = QStringLiteral("Harbor Point Logistics");

// An empty title selects the default one, which ends in the company name. The time carries
// milliseconds and the identifier is fixed, so the cover's text can be compared exactly.
PEInvestmentMemo memoWith(QList<PEMemoSection> sections, QString title = {})
{
    PEInvestmentMemo memo;
    memo.companyName = kCompany;
    memo.title = title.isEmpty() ? QStringLiteral("Investment Committee Underwriting Memorandum — ") + kCompany : title;
    memo.coverSummary = QStringLiteral("Adopted EBITDA of $9,000,000 implies an entry multiple of 11.11×.");
    memo.generatedAt = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);
    memo.decisionID = QUuid(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    memo.sections = std::move(sections);
    return memo;
}

// A body several pages long whose every sentence can be told from the others.
QList<PEMemoSection> longSections()
{
    QList<PEMemoSection> sections;
    // Nine sections of twelve paragraphs of thirty words give 3,240 different words, such as
    // s2p5w7, so a lost, repeated or moved one changes the comparison.
    for (int s = 1; s <= 9; ++s) {
        QStringList paragraphs;
        for (int p = 1; p <= 12; ++p) {
            QString paragraph;
            for (int w = 1; w <= 30; ++w)
                paragraph += QStringLiteral("s%1p%2w%3 ").arg(s).arg(p).arg(w);
            paragraphs.append(paragraph.trimmed());
        }
        // The blank line between two paragraphs becomes an empty paragraph of its own in the body
        // text.
        sections.append({QStringLiteral("Heading %1").arg(s), paragraphs.join(QStringLiteral("\n\n"))});
    }
    return sections;
}

class RenderedPDF {
public:
    // The QFile closes, and so flushes, when the constructor ends, before a tool reads the path.
    // The file lasts as long as this object, whose temporary folder is removed with it.
    explicit RenderedPDF(const QByteArray &bytes)
    {
        m_path = m_dir.path() + QStringLiteral("/memo.pdf");
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QMap<QString, QString> info() const
    {
        QMap<QString, QString> entries;
        const QString out = run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), m_path});
        for (const QString &line : out.split(QLatin1Char('\n'))) {
            // Splitting at the first colon keeps values that hold colons themselves, such as
            // times, in one piece. Lines without a key are skipped.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0)
                entries.insert(line.left(colon), line.mid(colon + 1).trimmed());
        }
        return entries;
    }

    // The text of each page, in reading order.
    QStringList pages() const
    {
        // pdftotext ends each page with a form feed, so two pages split into three pieces.
        // Dropping the empty last one makes the size of the list the page count.
        QStringList texts = run(QStringLiteral("pdftotext"),
                                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), m_path, QStringLiteral("-")})
                                .split(QLatin1Char('\f'));
        if (!texts.isEmpty() && texts.last().trimmed().isEmpty())
            texts.removeLast();
        return texts;
    }

private:
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        // A program that cannot be started also makes the wait return false, so a missing tool
        // fails here under its own name. These are EXPECT checks because the ASSERT forms cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// Extracted text keeps neither the layout's blanks nor its ligatures; compare without them.
QString squeezed(const QString &text)
{
    // Compatibility normalization splits ligatures such as "ﬁ" into letters and turns no-break
    // spaces into plain ones, so it has to run before the blanks are removed.
    QString out = text.normalized(QString::NormalizationForm_KC);
    out.remove(QRegularExpression(QStringLiteral("\\s+")));
    return out;
}

} // namespace

TEST(MemoPDFWriterTest, WritesUSLetterWithTheThreeInformationEntriesFromAWorkerThread)
{
    const PEInvestmentMemo memo = memoWith({{QStringLiteral("Decision requested"), QStringLiteral("Body.")}});
    // The memo is captured by copy, so the worker shares no object with this thread; result()
    // blocks until the bytes are there.
    QFuture<QByteArray> future = QtConcurrent::run([memo] { return renderMemoPDF(memo); });
    const QByteArray bytes = future.result();
    ASSERT_TRUE(bytes.startsWith("%PDF-"));

    const auto info = RenderedPDF(bytes).info();
    EXPECT_EQ(info.value(QStringLiteral("Title")), memo.title); // the em dash survives
    EXPECT_EQ(info.value(QStringLiteral("Author")), QStringLiteral("Local underwriting workspace"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("Marvisk Mac"));
    // 612 by 792 points is 8.5 by 11 inches at 72 points to the inch. Only the start is compared,
    // as pdfinfo may add the paper's name after it.
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")))
        << info.value(QStringLiteral("Page size")).toStdString();
    // The cover and one body page.
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("2"));
}

TEST(MemoPDFWriterTest, CoverHasFactsAndPageOneButNoRunningHeaderAndBodyPagesNumberFromTwo)
{
    const RenderedPDF pdf(renderMemoPDF(memoWith(longSections())));
    const QStringList pages = pdf.pages();
    ASSERT_GE(pages.size(), 4);
    EXPECT_EQ(pdf.info().value(QStringLiteral("Pages")), QString::number(pages.size()));

    const QString cover = squeezed(pages.first());
    EXPECT_TRUE(cover.contains(squeezed(QStringLiteral("LOCAL UNDERWRITING WORKSPACE / ANALYST DRAFT"))));
    EXPECT_TRUE(cover.contains(squeezed(QStringLiteral("Investment committee review • USD"))));
    EXPECT_TRUE(cover.contains(squeezed(kCompany)));
    EXPECT_TRUE(cover.contains(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301")));
    EXPECT_TRUE(cover.contains(QStringLiteral("2025-03-14T09:26:53.589Z")));
    EXPECT_TRUE(cover.contains(QStringLiteral("LOCALANALYSTDRAFT")));
    EXPECT_TRUE(cover.endsWith(QStringLiteral("PAGE1")) || cover.contains(QStringLiteral("PAGE1")));
    // The title on the cover has the same words in mixed case, so this case-sensitive search
    // matches only the running header.
    EXPECT_FALSE(cover.contains(QStringLiteral("UNDERWRITINGMEMORANDUM")));

    // Index 1 is the first body page and must read PAGE2, not PAGE3.
    for (qsizetype i = 1; i < pages.size(); ++i) {
        const QString page = squeezed(pages.at(i));
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(page.contains(QStringLiteral("MARVISK/UNDERWRITINGMEMORANDUM")));
        EXPECT_TRUE(page.contains(squeezed(kCompany)));
        EXPECT_TRUE(page.contains(QStringLiteral("LOCALANALYSTDRAFT")));
        EXPECT_TRUE(page.contains(QStringLiteral("PAGE%1").arg(i + 1)));
        EXPECT_FALSE(page.contains(QStringLiteral("PAGE%1").arg(i + 2)));
    }
}

TEST(MemoPDFWriterTest, BodyContinuesAcrossPagesWithoutLosingOrRepeatingText)
{
    QList<PEMemoSection> sections = longSections();
    // A word wider than the frame must still be set, broken inside itself.
    sections[4].body += QStringLiteral("\n") + QString(300, QLatin1Char('x'));
    const RenderedPDF pdf(renderMemoPDF(memoWith(sections)));
    const QStringList pages = pdf.pages();
    ASSERT_GE(pages.size(), 4);

    QString body;
    for (qsizetype i = 1; i < pages.size(); ++i) {
        QString page = squeezed(pages.at(i));
        // Only the first match of each header or footer text is removed. None of them occurs in
        // the body's own words, so one drawn twice would stay behind and fail the comparison
        // below.
        for (const QString &furniture : {QStringLiteral("MARVISK/UNDERWRITINGMEMORANDUM"), squeezed(kCompany),
                                         QStringLiteral("LOCALANALYSTDRAFT"), QStringLiteral("PAGE%1").arg(i + 1)}) {
            const qsizetype at = page.indexOf(furniture);
            ASSERT_GE(at, 0) << furniture.toStdString();
            page.remove(at, furniture.size());
        }
        body += page;
    }
    // Joined in page order, the pages must equal the whole body text, so a line dropped or drawn
    // twice at a page break shows up here.
    EXPECT_EQ(body, squeezed(makeMemoBodyText(sections).text));
}

TEST(MemoPDFWriterTest, MemoWithoutSectionsIsTheCoverAlone)
{
    const RenderedPDF pdf(renderMemoPDF(memoWith({})));
    EXPECT_EQ(pdf.info().value(QStringLiteral("Pages")), QStringLiteral("1"));
}

TEST(MemoPDFWriterTest, LongTitleWrapsAndWhatDoesNotFitTheCoverFrameIsNotDrawn)
{
    QString title = QStringLiteral("Firstword");
    for (int i = 0; i < 60; ++i)
        title += QStringLiteral(" middle");
    title += QStringLiteral(" Lastword");
    const RenderedPDF pdf(renderMemoPDF(memoWith({}, title)));
    const QString cover = pdf.pages().value(0);
    // The blank is kept here, so both words must stand on one line.
    EXPECT_TRUE(cover.contains(QStringLiteral("Firstword middle")));
    EXPECT_FALSE(cover.contains(QStringLiteral("Lastword")));
    // The whole title still names the document.
    EXPECT_EQ(pdf.info().value(QStringLiteral("Title")), title);
}

TEST(MemoBodyTextTest, NumbersHeadingsAndMakesEveryLineFeedAParagraph)
{
    const MemoStyledText text =
        makeMemoBodyText({{QStringLiteral("First"), QStringLiteral("a\n\nb")}, {QStringLiteral("Second"), QString()}});
    // An empty body still gives one empty paragraph, hence the second line feed at the end and six
    // paragraphs in all.
    EXPECT_EQ(text.text, QStringLiteral("1.  First\na\n\nb\n2.  Second\n\n"));
    ASSERT_EQ(text.paragraphs.size(), 6);
    const QList<int> styles = {0, 1, 1, 1, 0, 1};
    for (qsizetype i = 0; i < text.paragraphs.size(); ++i)
        EXPECT_EQ(text.paragraphs.at(i).style, styles.at(i)) << i;
    EXPECT_EQ(text.paragraphs.at(2).length, 0); // the blank line between paragraphs
    // "1.  First" and its line feed take 10 characters, "a" and its own take 2, and the blank line
    // takes 1, so "b" starts at 13.
    EXPECT_EQ(text.paragraphs.at(3).start, 13);
    EXPECT_GT(text.styles.at(0).spaceBefore, 0);
    EXPECT_GT(text.styles.at(1).lineSpacing, 0);
}

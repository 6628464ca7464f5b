/*
 * Checks the rules that turn a citation into a resolve request and a cited file into something to
 * show: which citations qualify, how request fields are cleaned, how a target is decoded, how
 * errors become messages, and how file names are judged and shortened. The functions are called
 * directly, with no server or window. Several tests run a table of cases through one function, so
 * a further case is just one more row.
 */
#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Files/FileError.h"
#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Citations/CitationResolveRequest.h"
#include "MarviskMac/Citations/CitationTarget.h"
#include "MarviskMac/Citations/CitedDocument.h"
#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Citations/CitedPageFailure.h"

#include <gtest/gtest.h>

using namespace mvk;

namespace {

AgentRuntimeCitation citation(std::optional<QString> documentId, std::optional<QString> type = std::nullopt)
{
    AgentRuntimeCitation c;
    c.documentId = std::move(documentId);
    c.citationType = std::move(type);
    return c;
}

// Uses the API client's own encoder, so the comparisons also cover the snake-case key names and
// the leaving out of unset fields.
QString encoded(const CitationResolveRequest &request)
{
    return QString::fromUtf8(encode(request, APIClient::makeEncoder()));
}

} // namespace

TEST(ResolveRequestTest, WhichCitationsResolve)
{
    struct Case
    {
        std::optional<QString> id;
        std::optional<QString> type;
        bool resolves;
    };
    // An id that is missing or blank doesn't resolve, and neither do the types "web" and
    // "structured". The type is compared by exact case: "Web" is not "web" and resolves, as does a
    // citation without a type.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {QStringLiteral("   "), std::nullopt, false},
        {QStringLiteral("f1"), QStringLiteral("web"), false},
        {QStringLiteral("f1"), QStringLiteral("structured"), false},
        {QStringLiteral("f1"), QStringLiteral("Web"), true},
        {QStringLiteral("f1"), QStringLiteral("document"), true},
        {QStringLiteral("f1"), std::nullopt, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveRequest(citation(c.id, c.type)).has_value(), c.resolves)
            << c.id.value_or("-").toStdString() << " " << c.type.value_or("-").toStdString();
}

TEST(ResolveRequestTest, FieldsAreTrimmedFilteredAndCut)
{
    AgentRuntimeCitation c = citation(QStringLiteral(" f9\n"));
    EXPECT_EQ(encoded(*resolveRequest(c)), QStringLiteral(R"({"document_id":"f9"})"));

    // Each of these values is out of range or blank and is left out instead of being sent: pages
    // count from 1, chunks from 0, and the excerpt is empty once trimmed. The JSON is therefore
    // the same as before.
    c.page = 0;
    c.chunkIndex = -1;
    c.excerpt = QStringLiteral(" \n ");
    EXPECT_EQ(encoded(*resolveRequest(c)), QStringLiteral(R"({"document_id":"f9"})"));
    c.page = -2;
    EXPECT_FALSE(resolveRequest(c)->page);

    // The smallest page and chunk index that are still sent. Zero is valid for a chunk, so a plain
    // nonzero test would wrongly drop it.
    c.page = 1;
    c.chunkIndex = 0;
    c.excerpt = QStringLiteral("  Revenue grew.\n");
    EXPECT_EQ(encoded(*resolveRequest(c)),
              QStringLiteral(R"({"document_id":"f9","page":1,"chunk_index":0,"excerpt":"Revenue grew."})"));

    // 5000 code points: an emoji counts once although it takes two UTF-16 units.
    const QString emoji = QStringLiteral("\U0001F4C8");
    // 5001 emoji are 10002 UTF-16 units, and the cut at 5000 code points leaves 10000 units.
    // Cutting at 5000 units would leave only 2500 emoji.
    QString text;
    for (int i = 0; i < 5001; ++i)
        text += emoji;
    c.excerpt = text;
    EXPECT_EQ(resolveRequest(c)->excerpt, text.left(10000));
    c.excerpt = text.left(10000);
    EXPECT_EQ(resolveRequest(c)->excerpt, text.left(10000));
    c.excerpt = QString(5001, u'x');
    EXPECT_EQ(resolveRequest(c)->excerpt, QString(5000, u'x'));
}

TEST(CitationTargetTest, DecodesSnakeAndFieldNamesLeniently)
{
    const auto decodeTarget = [](const char *json) { return decode<CitationTarget>(json, APIClient::makeDecoder()); };
    EXPECT_EQ(decodeTarget("{}"), CitationTarget{});
    const CitationTarget target = decodeTarget(
        R"({"document_id":"f1","file_name":"Q.pdf","mime_type":"application/pdf","page":null,"page_unknown":true,
            "excerpt":"x","sheet_name":"S","page_lineage":"ocr","page_lineage_unavailable":false,"extra":1})");
    EXPECT_EQ(target.documentId, QStringLiteral("f1"));
    EXPECT_FALSE(target.page);
    EXPECT_EQ(target.pageUnknown, true);
    EXPECT_EQ(target.pageLineage, QStringLiteral("ocr"));
    EXPECT_EQ(decodeTarget(R"({"documentId":"f2","page":3})").page, 3);
    // The leniency covers key spelling, missing keys, null and unknown keys, but not types: a page
    // given as text, a flag given as a number or an array at the top level throws.
    EXPECT_THROW(decodeTarget(R"({"page":"3"})"), DecodingError);
    EXPECT_THROW(decodeTarget(R"({"page_unknown":1})"), DecodingError);
    EXPECT_THROW(decodeTarget("[]"), DecodingError);
}

TEST(CitedFileRulesTest, IsPDFFile)
{
    struct Case
    {
        std::optional<QString> mime;
        const char *name;
        bool pdf;
    };
    // A specific MIME type decides alone, so text/plain named a.pdf is no PDF. With
    // application/octet-stream, an empty type or none, the name's last extension decides. Both
    // comparisons ignore case.
    const Case cases[] = {
        {QStringLiteral("APPLICATION/PDF"), "notes.txt", true},
        {QStringLiteral("application/x-pdf"), "x", true},
        {QStringLiteral("application/octet-stream"), "REPORT.PDF", true},
        {QStringLiteral("application/octet-stream"), "model.xlsx", false},
        {QStringLiteral("text/plain"), "a.pdf", false},
        {std::nullopt, "a.pdf", true},
        {QString(), "a.pdf", true},
        {std::nullopt, "a.pdf.zip", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPDFFile(c.mime, QString::fromUtf8(c.name)), c.pdf) << c.name;
}

TEST(CitedFileRulesTest, ClassifyFailure)
{
    // Taking the error by its own type keeps that type in the exception pointer, so the classifier
    // can tell the error classes apart.
    const auto classify = [](auto error) { return classifyFailure(std::make_exception_ptr(error)); };
    EXPECT_EQ(classify(ResponseTooLargeError(209'715'200)), CitedPageFailure::tooLarge);
    EXPECT_EQ(classify(APIError::httpError(403, {})), CitedPageFailure::noAccess);
    EXPECT_EQ(classify(APIError::httpError(404, {})), CitedPageFailure::notAvailable);
    EXPECT_EQ(classify(APIError::httpError(409, {})), CitedPageFailure::mismatch);
    EXPECT_EQ(classify(APIError::httpError(410, {})), CitedPageFailure::other);
    EXPECT_EQ(classify(APIError::httpError(500, {})), CitedPageFailure::other);
    EXPECT_EQ(classify(APIError::invalidResponse()), CitedPageFailure::other);
    EXPECT_EQ(classify(FileError(QStringLiteral("disk"), QString())), CitedPageFailure::other);
    EXPECT_EQ(classify(AuthError::noToken()), CitedPageFailure::other);
    // The open and the load word two failures differently.
    EXPECT_EQ(citedFailureMessage(CitedPageFailure::tooLarge),
              QStringLiteral("This file is too large to open from here."));
    EXPECT_EQ(citedLoadFailureText(CitedPageFailure::tooLarge), QStringLiteral("This file is too large to show here."));
    EXPECT_EQ(citedFailureMessage(CitedPageFailure::other), QStringLiteral("Couldn't open the file."));
    EXPECT_EQ(citedLoadFailureText(CitedPageFailure::other), QStringLiteral("Couldn't load the cited page."));
}

TEST(CitedFileRulesTest, DisplayFileName)
{
    const QString stem130 = QString(125, u'n');
    const QString heavy61 = QStringLiteral("a") + QString(30, u'\u0301'); // one character, 61 bytes
    // One character again, of 1 + 10 × 2 = 21 bytes, so twelve of them and a dot take 253 of the
    // 255 bytes.
    const QString heavy21 = QStringLiteral("b") + QString(10, u'\u0301');
    struct Case
    {
        QString in;
        QString out;
    };
    // Two limits apply, 120 characters and 255 UTF-8 bytes, and the stem is shortened first so
    // that the extension survives. For the euro name, 255 less 4 bytes for ".pdf" leaves 251, room
    // for 83 signs of 3 bytes. A 13-letter ending isn't kept as an extension, so that name is
    // simply cut at 120. In the name made of a dot and a line break, the break becomes an
    // underscore instead of being trimmed, so the name isn't empty.
    const Case cases[] = {
        {QString(), QStringLiteral("document")},
        {QStringLiteral(" . . . "), QStringLiteral("document")},
        {QStringLiteral(".\n"), QStringLiteral("_")},
        {QStringLiteral("a/b:c\\d\te.pdf"), QStringLiteral("a_b_c_d_e.pdf")},
        {QStringLiteral(".. Report.pdf"), QStringLiteral("Report.pdf")},
        {stem130 + QStringLiteral(".xlsx"), stem130.left(115) + QStringLiteral(".xlsx")},
        {QString(116, u'm') + QStringLiteral(".abcdefghijklm"),
         (QString(116, u'm') + QStringLiteral(".abcdefghijklm")).left(120)},
        // Cuts fall between characters, never inside one: 130 accented letters (3 bytes each).
        {QStringLiteral("e\u0301").repeated(130), QStringLiteral("e\u0301").repeated(85)},
        // 120 characters of three bytes each pass 255 bytes: cut at a character, extension kept.
        {QString(116, u'\u20AC') + QStringLiteral(".pdf"), QString(83, u'\u20AC') + QStringLiteral(".pdf")},
        // An extension of 12 heavy characters (61 bytes each) leaves no byte for the stem: the
        // whole name is cut, never to a bare ".ext".
        {QStringLiteral("report.") + heavy61.repeated(12), QStringLiteral("report.") + heavy61.repeated(4)},
        // One that leaves two bytes keeps itself after a two-letter stem, 255 bytes in all.
        {QStringLiteral("report.") + heavy21.repeated(12), QStringLiteral("re.") + heavy21.repeated(12)},
        // A first character longer than the cap leaves nothing to keep.
        {QStringLiteral("a") + QString(200, u'\u0301') + QStringLiteral(".pdf"), QStringLiteral("document")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(displayFileName(c.in), c.out) << c.in.left(30).toStdString();
        EXPECT_LE(displayFileName(c.in).toUtf8().size(), 255);
    }
    EXPECT_EQ(displayFileName(stem130 + QStringLiteral(".xlsx")).size(), 120);
}

TEST(CitedFileRulesTest, OpenableNames)
{
    // Pins the size of the list, so adding or removing an extension means changing this number
    // too.
    EXPECT_EQ(openableExtensions().size(), 24);
    EXPECT_TRUE(isOpenableFileName(QStringLiteral("Model.XLSX")));
    EXPECT_TRUE(isOpenableFileName(QStringLiteral("notes.md")));
    EXPECT_FALSE(isOpenableFileName(QStringLiteral("archive.zip")));
    EXPECT_FALSE(isOpenableFileName(QStringLiteral("README")));
    EXPECT_EQ(pathExtension(QStringLiteral("a/b.c/file")), QString());
    EXPECT_EQ(pathExtension(QStringLiteral("x.tar.gz")), QStringLiteral("gz"));
}

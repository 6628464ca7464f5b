/*
 * Builds the demo data set in memory and turns its records into JSON objects and PDF bytes.
 * standard() adds the user first, then loops over seed rows, each giving a deal with its
 * conversations, files and work items, then scripts the event stream and last adds the
 * deliverables. Records refer to each other by id strings alone, so lookups scan the lists and an
 * id typed in two places has to match. The toJson() methods write snake_case keys, and some leave
 * out a key whose value is unset. makeSamplePdf() writes a page's text, which assemblePdf() wraps
 * into a file.
 */
#include "standin/SampleWorkspace.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace mvk::standin {
namespace {

// Converting to UTC first makes the text end in Z whatever zone the value carried. Milliseconds
// are dropped, and an invalid date gives an empty string, which is why some callers test isValid()
// before they write the key.
QString isoDate(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODate);
}

QDateTime utc(int year, int month, int day, int hour = 9, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// Leaves the key out altogether for an empty value, so a reader sees a missing key and not "". The
// key is read as Latin-1, so it should stay plain ASCII.
void putIfNotEmpty(QJsonObject &object, const char *key, const QString &value)
{
    if (!value.isEmpty())
        object.insert(QLatin1String(key), value);
}

// Each deal's questions; the deal with many conversations cycles through metric × period.
const char *const kMetrics[] = {"revenue", "gross margin", "adjusted EBITDA", "net working capital",
                                "capex", "customer churn", "headcount cost", "free cash flow"};
// standard() indexes these arrays with the literal sizes 8 and 7. A shorter array would be read
// past its end and an added entry would never be picked unless those numbers change too. The 8 x 7
// = 56 pairs are one fewer than the 57 conversations of the first deal, so its last question
// repeats its first.
const char *const kPeriods[] = {"FY2021", "FY2022", "FY2023", "H1 2024", "the LTM period",
                                "the budget year", "Q3 2024"};

// Brackets delimit a PDF string and a backslash escapes within it, so these three get a backslash
// in front: "a(b)" becomes "a\(b\)". A code unit outside ASCII becomes '?', and a character stored
// as a surrogate pair therefore becomes two.
QByteArray escapePdfText(const QString &line)
{
    QByteArray out;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        const char ch = u < 0x80 ? char(u) : '?';
        if (ch == '(' || ch == ')' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out;
}

} // namespace

// The password stays out of the object. Name, company and company id vanish when empty, while the
// other strings are written even then.
QJsonObject SampleUser::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("email"), email},
                  {QStringLiteral("role"), role},
                  {QStringLiteral("is_active"), isActive},
                  {QStringLiteral("is_verified"), isVerified},
                  {QStringLiteral("subscription_tier"), subscriptionTier}};
    putIfNotEmpty(o, "full_name", fullName);
    putIfNotEmpty(o, "company", company);
    putIfNotEmpty(o, "company_id", companyId);
    if (createdAt.isValid())
        o.insert(QStringLiteral("created_at"), isoDate(createdAt));
    return o;
}

// The file count comes from the caller because a deal holds no list of its files. A progress or
// score of 0 is still written, since zero is a real value here, whereas empty strings and invalid
// dates lose their keys.
QJsonObject SampleDeal::toJson(qint64 fileCount) const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("progress"), progress},
                  {QStringLiteral("is_sample"), isSample},
                  {QStringLiteral("file_count"), fileCount},
                  {QStringLiteral("screening_score"), screeningScore}};
    putIfNotEmpty(o, "target", target);
    putIfNotEmpty(o, "ticker", ticker);
    putIfNotEmpty(o, "stage", stage);
    putIfNotEmpty(o, "value", value);
    putIfNotEmpty(o, "company_id", companyId);
    putIfNotEmpty(o, "visibility", visibility);
    putIfNotEmpty(o, "data_collection_status", dataCollectionStatus);
    putIfNotEmpty(o, "created_by", createdBy);
    if (createdAt.isValid())
        o.insert(QStringLiteral("created_at"), isoDate(createdAt));
    if (updatedAt.isValid())
        o.insert(QStringLiteral("updated_at"), isoDate(updatedAt));
    return o;
}

// Both dates are written without a validity test, so an unset one shows up as an empty string and
// not as a missing key.
QJsonObject SampleConversation::toJson() const
{
    QJsonObject o{{QStringLiteral("session_id"), sessionId},
                  {QStringLiteral("deal_id"), dealId},
                  {QStringLiteral("created_at"), isoDate(createdAt)},
                  {QStringLiteral("last_activity"), isoDate(lastActivity)},
                  {QStringLiteral("message_count"), messageCount},
                  {QStringLiteral("status"), status}};
    putIfNotEmpty(o, "first_message", firstMessage);
    putIfNotEmpty(o, "last_message", lastMessage);
    return o;
}

// The size is taken from the stored bytes, so it stays right when a test swaps the data. The bytes
// themselves aren't part of the object, and the name goes out under original_filename.
QJsonObject SampleFile::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("original_filename"), name},
                       {QStringLiteral("deal_id"), dealId},
                       {QStringLiteral("file_size"), qint64(data.size())},
                       {QStringLiteral("content_type"), contentType},
                       {QStringLiteral("uploaded_at"), isoDate(uploadedAt)},
                       {QStringLiteral("is_processed"), isProcessed},
                       {QStringLiteral("processing_status"), processingStatus},
                       {QStringLiteral("extraction_status"), extractionStatus},
                       {QStringLiteral("chunking_status"), chunkingStatus},
                       {QStringLiteral("rag_status"), ragStatus},
                       {QStringLiteral("ingest_pipeline_status"), ingestPipelineStatus}};
}

QJsonObject SampleWorkItem::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("deal_id"), dealId},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("assignee"), assignee},
                       {QStringLiteral("created_at"), isoDate(createdAt)}};
}

// The match is exact, and the first one wins if an id occurs twice. The pointer refers into the
// users list, so it must not be kept across a change to that list; an unknown id gives null. The
// other single-record lookups work the same way.
const SampleUser *SampleWorkspace::userById(const QString &id) const
{
    auto it = std::find_if(users.begin(), users.end(), [&](const SampleUser &u) { return u.id == id; });
    return it == users.end() ? nullptr : &*it;
}

const SampleUser *SampleWorkspace::userByEmail(const QString &email) const
{
    // Case is ignored over the whole address, but spaces around it are not trimmed and would
    // prevent a match.
    auto it = std::find_if(users.begin(), users.end(), [&](const SampleUser &u) {
        return u.email.compare(email, Qt::CaseInsensitive) == 0;
    });
    return it == users.end() ? nullptr : &*it;
}

const SampleDeal *SampleWorkspace::deal(const QString &id) const
{
    auto it = std::find_if(deals.begin(), deals.end(), [&](const SampleDeal &d) { return d.id == id; });
    return it == deals.end() ? nullptr : &*it;
}

const SampleFile *SampleWorkspace::file(const QString &dealId, const QString &fileId) const
{
    // Both ids have to match, so a real file id asked for under another deal gives null.
    auto it = std::find_if(files.begin(), files.end(),
                           [&](const SampleFile &f) { return f.dealId == dealId && f.id == fileId; });
    return it == files.end() ? nullptr : &*it;
}

QList<SampleConversation> SampleWorkspace::conversationsOf(const QString &dealId) const
{
    QList<SampleConversation> out;
    for (const SampleConversation &c : conversations) {
        if (c.dealId == dealId)
            out.append(c);
    }
    // The stable sort keeps conversations with equal activity times in list order, so repeated
    // calls return the same sequence and pages cut from it don't shift.
    std::stable_sort(out.begin(), out.end(), [](const SampleConversation &a, const SampleConversation &b) {
        return a.lastActivity > b.lastActivity;
    });
    return out;
}

// Files keep the order in which they were added. An unknown deal and a deal without files both
// give an empty list.
QList<SampleFile> SampleWorkspace::filesOf(const QString &dealId) const
{
    QList<SampleFile> out;
    for (const SampleFile &f : files) {
        if (f.dealId == dealId)
            out.append(f);
    }
    return out;
}

QByteArray makeSamplePdf(const QStringList &lines)
{
    // Text starts 72 points from the left at height 740 on a page 792 high, and T* moves down by
    // the 16 set with TL. Five lines thus end at 740 - 4 * 16 = 676. Nothing wraps or starts a new
    // page, so a 48th line would fall below the bottom edge.
    QByteArray content = "BT\n/F1 12 Tf\n72 740 Td\n16 TL\n";
    // An empty line still writes "() Tj T*", which leaves a blank row on the page.
    for (const QString &line : lines)
        content += "(" + escapePdfText(line) + ") Tj T*\n";
    content += "ET\n";

    // The order is fixed, because a reference such as "5 0 R" means the fifth entry of this list.
    // The stream is finished beforehand so that /Length can state its exact byte count; its last
    // newline puts endstream on a line of its own.
    return assemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    });
}

QByteArray assemblePdf(const QList<QByteArray> &objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset has to be taken before the object is appended, since the table points at the
        // first byte of "1 0 obj". The header line is 9 bytes long, so the first offset is 9.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list that the format requires, hence one more entry than
    // there are objects, here and in /Size.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A table entry must be exactly 20 bytes, as readers find entries by multiplying. Ten padded
    // digits, the generation, the letter and the space before the newline add up to that:
    // "0000000009 00000 n " plus the newline.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Every call builds a new workspace and returns it by value, so a test that edits its own leaves
// others untouched.
SampleWorkspace SampleWorkspace::standard()
{
    SampleWorkspace ws;
    const QDateTime userSince = utc(2023, 9, 12);
    // Values are matched to the struct's fields by position. Reordering fields of the same type
    // there would still compile but put the values in the wrong places, which holds for the other
    // records built below as well.
    ws.users.append(SampleUser{QStringLiteral("u-analyst-1"), QStringLiteral("maya.chen@example.com"),
                               QStringLiteral("underwrite-demo"), QStringLiteral("Maya Chen"),
                               QStringLiteral("Harbourline Capital"), QStringLiteral("c-harbourline"),
                               QStringLiteral("analyst"), true, true, QStringLiteral("pro"), userSince});

    // An empty literal, as in most ticker columns, becomes an empty string, and toJson() then
    // omits the key.
    struct DealSeed {
        const char *id, *name, *status, *target, *ticker, *stage;
        int progress;
        const char *value;
        double score;
        const char *collection;
        int conversations;
    };
    const DealSeed seeds[] = {
        {"d-northwind", "Project Northwind", "Active", "Northwind Logistics", "", "Due Diligence", 62,
         "$420M", 7.8, "complete", 57},
        {"d-harbor", "Project Harbor", "Active", "Harbor Dental Partners", "", "LOI", 40, "$185M", 6.9,
         "in_progress", 4},
        {"d-cobalt", "Project Cobalt", "Pipeline", "Cobalt Software Group", "CBLT", "Screening", 15,
         "$1.2B", 8.4, "pending", 3},
        {"d-meridian", "Project Meridian", "Active", "Meridian Specialty Foods", "", "IC Review", 85,
         "$310M", 7.1, "complete", 5},
        {"d-atlas", "Project Atlas", "Closed", "Atlas Industrial Coatings", "", "Closed", 100, "$95M", 6.2,
         "complete", 2},
        {"d-juniper", "Project Juniper", "Pipeline", "Juniper Home Health", "", "Sourcing", 5, "$140M", 5.5,
         "pending", 3},
    };

    int dealIndex = 0;
    for (const DealSeed &s : seeds) {
        const QString dealId = QString::fromLatin1(s.id);
        // Month and day both move on with the index, from 4 March for the first row to 9 August
        // for the sixth. An eleventh row would ask for month 13, get an invalid date and lose its
        // created_at.
        const QDateTime created = utc(2024, 3 + dealIndex, 4 + dealIndex);
        // The company id and the creator repeat the literals of the user above and have to stay
        // equal to them.
        ws.deals.append(SampleDeal{dealId, QString::fromLatin1(s.name), QString::fromLatin1(s.status),
                                   QString::fromLatin1(s.target), QString::fromLatin1(s.ticker),
                                   QString::fromLatin1(s.stage), s.progress, QString::fromLatin1(s.value), true,
                                   QStringLiteral("c-harbourline"), QStringLiteral("team"), s.score,
                                   QString::fromLatin1(s.collection), QStringLiteral("u-analyst-1"), created,
                                   utc(2024, 11, 1 + dealIndex, 16, 30)});

        const QString target = QString::fromLatin1(s.target);
        for (int i = 0; i < s.conversations; ++i) {
            // The metric changes with each conversation and the period after every eight: i = 9
            // gives metric 1, "gross margin", and period 1, "FY2022".
            const QString metric = QString::fromLatin1(kMetrics[i % 8]);
            const QString period = QString::fromLatin1(kPeriods[(i / 8) % 7]);
            const QString question = QStringLiteral("How did %1 at %2 develop in %3?").arg(metric, target, period);
            // Conversations lie 90 minutes apart going back from 17:00, and each deal is shifted
            // by 10 more minutes. The second conversation of the second deal falls at 15:20. The
            // largest shift, 50 minutes, is less than the spacing, so no two conversations share a
            // time.
            const QDateTime last = utc(2024, 11, 4, 17).addSecs(-qint64(i) * 5400 - dealIndex * 600);
            // Dropping "d-" and padding the number gives ids like "s-northwind-001". Message
            // counts run through 2, 4, 6 and 8, and every ninth conversation is completed, so
            // deals with fewer than nine have active ones alone.
            ws.conversations.append(SampleConversation{
                QStringLiteral("s-%1-%2").arg(dealId.mid(2)).arg(i + 1, 3, 10, QLatin1Char('0')), dealId,
                last.addSecs(-3600 * 2), last, 2 + 2 * (i % 4), i % 9 == 8 ? QStringLiteral("completed")
                                                                         : QStringLiteral("active"),
                question,
                QStringLiteral("%1 for %2 is reconciled to the management accounts; see the cited pages.")
                    .arg(metric.left(1).toUpper() + metric.mid(1), period)});
        }

        const QStringList cim = {target + QStringLiteral(" - Confidential Information Memorandum"), QString(),
                                 QStringLiteral("Revenue FY2023: $212.4M (FY2022: $186.9M)"),
                                 QStringLiteral("Adjusted EBITDA FY2023: $41.7M, margin 19.6%"),
                                 QStringLiteral("Top ten customers: 38% of revenue")};
        // The figures agree across the three files: 44.1 - 2.4 = 41.7 is the adjusted EBITDA of
        // the memorandum, and the cohort revenues 61.2 + 74.9 + 76.3 give its 212.4.
        const QStringList qoe = {target + QStringLiteral(" - Quality of Earnings Report"), QString(),
                                 QStringLiteral("Reported EBITDA FY2023: $44.1M"),
                                 QStringLiteral("Consulting add-back of $2.4M not supported by invoices"),
                                 QStringLiteral("Diligence-adjusted EBITDA FY2023: $41.7M")};
        // Cutting two characters relies on seed ids that start with "d-".
        const QString prefix = dealId.mid(2);
        // The list of values stops at the upload time, so the processing fields keep their
        // completed defaults.
        ws.files.append(SampleFile{QStringLiteral("f-%1-cim").arg(prefix), dealId,
                                   QStringLiteral("%1 CIM.pdf").arg(target), QStringLiteral("application/pdf"),
                                   makeSamplePdf(cim), created.addDays(2)});
        ws.files.append(SampleFile{QStringLiteral("f-%1-qoe").arg(prefix), dealId,
                                   QStringLiteral("Quality of Earnings FY2023.pdf"),
                                   QStringLiteral("application/pdf"), makeSamplePdf(qoe), created.addDays(9)});
        SampleFile cohorts{QStringLiteral("f-%1-cohorts").arg(prefix), dealId,
                           QStringLiteral("Customer cohorts.csv"), QStringLiteral("text/csv"),
                           QByteArray("cohort,customers,revenue_musd,net_retention\n"
                                      "2021,184,61.2,1.08\n2022,221,74.9,1.11\n2023,260,76.3,1.04\n"),
                           created.addDays(12)};
        // The second row, d-harbor, gets a file still in progress, in line with its "in_progress"
        // collection status. The choice goes by position, so reordering the seeds moves it to
        // another deal. The edits must come before the append, which stores a copy.
        if (dealIndex == 1) {
            cohorts.isProcessed = false;
            cohorts.processingStatus = QStringLiteral("processing");
            cohorts.ragStatus = QStringLiteral("pending");
            cohorts.ingestPipelineStatus = QStringLiteral("running");
        }
        ws.files.append(cohorts);

        ws.workItems.append(SampleWorkItem{QStringLiteral("w-%1-1").arg(prefix), dealId,
                                           QStringLiteral("diligence_request"), QStringLiteral("open"),
                                           QStringLiteral("Request FY2023 customer contracts"),
                                           QStringLiteral("Diligence agent"), created.addDays(3)});
        ws.workItems.append(SampleWorkItem{QStringLiteral("w-%1-2").arg(prefix), dealId,
                                           QStringLiteral("analysis"), QStringLiteral("in_progress"),
                                           QStringLiteral("Reconcile add-backs to the ledger"),
                                           QStringLiteral("QoE agent"), created.addDays(5)});
        ws.workItems.append(SampleWorkItem{QStringLiteral("w-%1-3").arg(prefix), dealId,
                                           QStringLiteral("analysis"), QStringLiteral("done"),
                                           QStringLiteral("Build the five-year operating forecast"),
                                           QStringLiteral("Modelling agent"), created.addDays(6)});
        ++dealIndex;
    }

    // The document id has to equal the one the loop builds for the first deal, and the excerpt is
    // the fourth line of that PDF. Number 1 answers the [1] in the text below.
    const QJsonArray citations{QJsonObject{
        {QStringLiteral("number"), 1},
        {QStringLiteral("citation_type"), QStringLiteral("document")},
        {QStringLiteral("document_id"), QStringLiteral("f-northwind-qoe")},
        {QStringLiteral("file_name"), QStringLiteral("Quality of Earnings FY2023.pdf")},
        {QStringLiteral("page"), 1},
        {QStringLiteral("section"), QStringLiteral("EBITDA bridge")},
        {QStringLiteral("excerpt"), QStringLiteral("Consulting add-back of $2.4M not supported by invoices")},
        {QStringLiteral("chunk_index"), 3}}};
    // The first 40 characters, up to and including the space after "is", are typed again in the
    // first TEXT_DELTA, and the second sends answer.mid(40). If this opening changes, both must
    // follow, or the joined deltas no longer equal the finalized text.
    const QString answer = QStringLiteral(
        "Diligence-adjusted EBITDA for FY2023 is **$41.7M**, $2.4M below the reported figure, because the "
        "consulting add-back is not supported by invoices [1].");
    // Compact JSON contains no line breaks, so an event fits on a single data line.
    const auto event = [](const QJsonObject &o) {
        return "data: " + QJsonDocument(o).toJson(QJsonDocument::Compact);
    };
    // An empty entry is the blank line that ends an event, and the opening line with a colon is a
    // comment that clients skip. Entries carry no line ending, as that is a separate setting of
    // the workspace.
    ws.sseLines = {
        ": stream open",
        event({{QStringLiteral("type"), QStringLiteral("CONNECTED")}}),
        "",
        event({{QStringLiteral("type"), QStringLiteral("THINKING")}}),
        "",
        event({{QStringLiteral("type"), QStringLiteral("ACTIVITY")},
               {QStringLiteral("activity"), QStringLiteral("searching_documents")},
               {QStringLiteral("text"), QStringLiteral("Reading the Quality of Earnings report")}}),
        "",
        event({{QStringLiteral("type"), QStringLiteral("TEXT_DELTA")},
               {QStringLiteral("text"), QStringLiteral("Diligence-adjusted EBITDA for FY2023 is ")}}),
        "",
        event({{QStringLiteral("type"), QStringLiteral("TEXT_DELTA")},
               {QStringLiteral("text"), answer.mid(40)}}),
        "",
        event({{QStringLiteral("type"), QStringLiteral("TEXT_FINALIZED")}, {QStringLiteral("text"), answer}}),
        "",
        event({{QStringLiteral("type"), QStringLiteral("TURN_RESULT")},
               {QStringLiteral("response"), answer},
               {QStringLiteral("citations"), citations},
               {QStringLiteral("search_suggestions"),
                QJsonArray{QStringLiteral("Northwind Logistics consulting fees FY2023")}}}),
        "",
        event({{QStringLiteral("type"), QStringLiteral("TURN_COMPLETE")}}),
        "",
        "event: done",
        "data: {}",
        "",
    };
    // This comes last, when the deals and files are already in the workspace.
    addSampleDeliverables(ws);
    return ws;
}

} // namespace mvk::standin

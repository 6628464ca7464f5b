// The deals and what hangs off a deal: conversations and their event stream, files and
// team work items.
#include "standin/RouteTable.h"
#include "standin/StandinServer.h"

namespace mvk::standin {
namespace {

// Content-Disposition for a download: a plain ASCII fallback name and the exact UTF-8 name.
QByteArray attachmentDisposition(const QString &name)
{
    // Control characters, non-ASCII characters, quotes and backslashes become underscores, because
    // a quote or a line break in the name would end the quoted header value early. The loop goes
    // by UTF-16 unit, so a character made of two units, such as an emoji, gives two underscores.
    QByteArray plain;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        plain += (u < 0x20 || u >= 0x7f || u == '"' || u == '\\') ? '_' : char(u);
    }
    // The name "é.pdf" gives filename="_.pdf" and filename*=UTF-8''%C3%A9.pdf. Percent-encoding
    // keeps the second form pure ASCII, as a header value needs.
    return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

// Reads no call.deal, since its path names no deal. The file count is taken anew at each request,
// so an upload shows in the next listing.
ScriptedResponse deals(const RouteCall &call)
{
    const SampleWorkspace &workspace = call.server.workspace();
    QJsonArray out;
    for (const SampleDeal &d : workspace.deals)
        out.append(d.toJson(workspace.filesOf(d.id).size()));
    return ScriptedResponse::json(200, compactJson(out));
}

// Dereferences call.deal without a check, as the other handlers below do, so it relies on being
// registered with RouteAccess::deal.
ScriptedResponse deal(const RouteCall &call)
{
    return ScriptedResponse::json(
        200, compactJson(call.deal->toJson(call.server.workspace().filesOf(call.deal->id).size())));
}

ScriptedResponse conversations(const RouteCall &call)
{
    const RecordedRequest &request = call.request;
    const QList<SampleConversation> all = call.server.workspace().conversationsOf(call.deal->id);
    qint64 offset = 0;
    // The preset offset and limit cover the whole list, so without paging values everything is
    // returned.
    qint64 limit = all.size();
    ScriptedResponse refusal;
    if (!readQueryInteger(request, "limit", limit, refusal) || !readQueryInteger(request, "offset", offset, refusal))
        return refusal;
    QJsonArray out;
    // With 10 conversations, offset 2 and limit 3 give indexes 2, 3 and 4. An offset at or past
    // the end gives an empty array with status 200. Comparing i - offset avoids forming offset +
    // limit, which could overflow for a huge limit.
    for (qint64 i = offset; i < all.size() && i - offset < limit; ++i)
        out.append(all[i].toJson());
    return ScriptedResponse::json(200, compactJson(out));
}

// Authorised by its query token, not the bearer header.
ScriptedResponse upload(const RouteCall &call)
{
    const RecordedRequest &request = call.request;
    const QString dealId = call.deal->id;
    const auto boundary = MultipartParser::boundaryOf(request.header("Content-Type"));
    if (!boundary)
        return ScriptedResponse::error(400, QStringLiteral("Expected a multipart/form-data body"));
    QString problem;
    const auto parts = MultipartParser::parse(request.body, *boundary, &problem);
    if (!parts)
        return ScriptedResponse::error(400, QStringLiteral("Malformed multipart body: %1").arg(problem));
    RecordedUpload recorded{dealId, *boundary, *parts};
    // Recorded before the check for files, so a well-formed body without any file is still on
    // record although its answer is 400.
    call.server.recordUpload(recorded);

    const QList<UploadPart> uploaded = recorded.files();
    if (uploaded.isEmpty())
        return ScriptedResponse::error(400, QStringLiteral("No files were uploaded"));
    QJsonArray names;
    for (const UploadPart &part : uploaded) {
        SampleFile file;
        // The number comes from the server, not from the position in this request, so ids keep
        // counting across uploads.
        file.id = QStringLiteral("f-upload-%1").arg(call.server.nextUploadNumber());
        file.dealId = dealId;
        // Dereferencing the optional name relies on files() returning just the parts that have a
        // filename.
        file.name = *part.filename;
        file.contentType = part.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                      : QString::fromUtf8(part.contentType);
        file.data = part.data;
        file.uploadedAt = call.server.now();
        // A new file starts unprocessed and queued, and nothing in this handler moves it on.
        file.isProcessed = false;
        file.processingStatus = QStringLiteral("processing");
        file.extractionStatus = QStringLiteral("pending");
        file.chunkingStatus = QStringLiteral("pending");
        file.ragStatus = QStringLiteral("pending");
        file.ingestPipelineStatus = QStringLiteral("queued");
        // From here on the file is part of the workspace that the listing, the file counts and the
        // download read.
        call.server.workspace().files.append(file);
        names.append(QJsonValue(QJsonObject{{QStringLiteral("filename"), file.name}}));
    }
    return ScriptedResponse::json(
        200, compactJson(QJsonObject{{QStringLiteral("success"), true},
                                     {QStringLiteral("message"),
                                      QStringLiteral("%1 file(s) uploaded").arg(uploaded.size())},
                                     {QStringLiteral("uploaded_files"), names},
                                     {QStringLiteral("errors"), QJsonArray()}}));
}

ScriptedResponse files(const RouteCall &call)
{
    QJsonArray out;
    qint64 totalSize = 0;
    // The count, the total size and the entries come from this one list, so they agree with each
    // other.
    const QList<SampleFile> list = call.server.workspace().filesOf(call.deal->id);
    for (const SampleFile &f : list) {
        out.append(f.toJson());
        totalSize += f.data.size();
    }
    return ScriptedResponse::json(200, compactJson(QJsonObject{{QStringLiteral("total_count"), qint64(list.size())},
                                                               {QStringLiteral("total_size"), totalSize},
                                                               {QStringLiteral("files"), out}}));
}

ScriptedResponse download(const RouteCall &call)
{
    // Argument 0 is the deal id and argument 1 the file id, in the order of the wildcards in the
    // route. The lookup takes both, so a file id is looked up within the deal of the path.
    const SampleFile *file = call.server.workspace().file(call.deal->id, call.args.value(1));
    if (!file)
        return ScriptedResponse::error(404, QStringLiteral("File not found"));
    ScriptedResponse r;
    r.headers = {{"Content-Type", file->contentType.toUtf8()},
                 {"Content-Disposition", attachmentDisposition(file->name)}};
    r.body = file->data;
    return r;
}

ScriptedResponse workItems(const RouteCall &call)
{
    const RecordedRequest &request = call.request;
    // A missing kind is refused, while an empty one passes and matches just the items whose kind
    // is empty.
    if (!request.hasQueryItem("kind"))
        return ScriptedResponse::error(422, QStringLiteral("kind is required"));
    const QString kind = QString::fromUtf8(request.queryItem("kind"));
    // An empty status filters nothing, the same as leaving it out: "kind=x&status=" returns all
    // the deal's items of kind x.
    const bool byStatus = request.hasQueryItem("status");
    const QString status = QString::fromUtf8(request.queryItem("status"));
    QJsonArray out;
    for (const SampleWorkItem &item : call.server.workspace().workItems) {
        if (item.dealId == call.deal->id && item.kind == kind &&
            (!byStatus || status.isEmpty() || item.status == status))
            out.append(item.toJson());
    }
    return ScriptedResponse::json(200, compactJson(out));
}

} // namespace

// Each asterisk stands for one argument of the call, counted from 0. In the RouteAccess::deal
// entries the first one is the deal id, so a new pattern must keep it there or the handlers'
// argument positions shift.
void addDealRoutes(RouteTable &table)
{
    table.add("GET", QStringLiteral("api/deals/"), RouteAccess::bearer, deals);
    table.add("GET", QStringLiteral("api/deals/*"), RouteAccess::deal, deal);
    table.add("GET", QStringLiteral("api/adk/conversations/*"), RouteAccess::deal, conversations);
    table.add("POST", QStringLiteral("api/deals/*/files/upload-multiple"), RouteAccess::deal, upload);
    table.add("GET", QStringLiteral("api/deals/*/files"), RouteAccess::deal, files);
    table.add("GET", QStringLiteral("api/deals/*/files/*/download"), RouteAccess::deal, download);
    table.add("GET", QStringLiteral("api/deals/*/team/work-items"), RouteAccess::deal, workItems);
}

} // namespace mvk::standin

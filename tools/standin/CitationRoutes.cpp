/*
 * Checks the body of a resolve request, looks the document up in the deal and echoes the page and
 * excerpt the client asked for. No citation is searched for in the file itself.
 */
#include "standin/CitationRoutes.h"

#include "standin/StandinServer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace mvk::standin {

namespace {

ScriptedResponse citationResolve(const RouteCall &call)
{
    const QByteArray &body = call.request.body;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return ScriptedResponse::error(422, QStringLiteral("Expected a JSON object"));
    const QJsonObject request = document.object();
    // A missing, non-string or blank id becomes an empty string here, so the three cases share the
    // 422 below.
    const QString documentId = request.value(QStringLiteral("document_id")).toString().trimmed();
    if (documentId.isEmpty())
        return ScriptedResponse::error(422, QStringLiteral("document_id is required"));
    // The lookup is tied to the deal of the path, so another deal's document gives 404.
    const SampleFile *file = call.server.workspace().file(call.deal->id, documentId);
    if (!file)
        return ScriptedResponse::error(404, QStringLiteral("Document not found"));

    QJsonObject target{{QStringLiteral("document_id"), file->id},
                       {QStringLiteral("file_name"), file->name},
                       {QStringLiteral("mime_type"), file->contentType},
                       {QStringLiteral("page_lineage"), QStringLiteral("sample")}};
    const QJsonValue page = request.value(QStringLiteral("page"));
    // toInteger gives 0 for a number that isn't whole, so 3 is echoed, while 0, -1, 2.5 and "3"
    // give page_unknown.
    if (page.isDouble() && page.toInteger() >= 1)
        target.insert(QStringLiteral("page"), page.toInteger());
    else
        target.insert(QStringLiteral("page_unknown"), true);
    const QJsonValue excerpt = request.value(QStringLiteral("excerpt"));
    if (excerpt.isString())
        target.insert(QStringLiteral("excerpt"), excerpt.toString());
    return ScriptedResponse::json(200, compactJson(target));
}

} // namespace

void addCitationRoutes(RouteTable &table)
{
    table.add("POST", QStringLiteral("api/deals/*/citations/resolve"), RouteAccess::deal, citationResolve);
}

} // namespace mvk::standin

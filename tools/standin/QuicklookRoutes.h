#pragma once
// The stand-in's acquisition-quicklook routes, bearer-checked by the server like the others:
//   POST /api/acquisition-quicklook               a new quicklook over the sample card, kept
//   GET  /api/acquisition-quicklook/{id}          a kept quicklook or the sample, else 404
//   POST /api/acquisition-quicklook/{id}/promote  {"deal_id": …} for a known quicklook, else 404
#include "standin/StandinServer.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace mvk::standin {

class QuicklookRoutes {
public:
    // True for a path of these routes, whatever the method.
    static bool handles(const RecordedRequest &request);
    // The answer to an authorised request of these routes (405 for another method).
    ScriptedResponse answer(const RecordedRequest &request, const QDateTime &now);

    // A quicklook's whole JSON text, kept or the sample; none for an unknown id.
    std::optional<QByteArray> quicklook(const QString &id) const;

private:
    ScriptedResponse create(const RecordedRequest &request, const QDateTime &now);

    QHash<QString, QByteArray> m_kept; // id → the quicklook as answered
    int m_counter = 0;
};

} // namespace mvk::standin

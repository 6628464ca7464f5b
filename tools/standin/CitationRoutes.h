#pragma once
// The stand-in's citation resolve: POST "/api/deals/<deal>/citations/resolve" with a JSON
// body naming a stored document, answered from the sample workspace's files.
#include "standin/RouteTable.h"

namespace mvk::standin {

// 200 with the file's id, name, media type, the requested page (page_unknown without one)
// and the excerpt; 422 for a body without a document id, 404 for a document the deal does
// not hold. Failures of the other kinds (403, 409, 5xx) are scripted by the tests.
void addCitationRoutes(RouteTable &table);

} // namespace mvk::standin

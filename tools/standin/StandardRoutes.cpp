/*
 * Builds the table of built-in routes by passing one empty RouteTable through the add function of
 * each area, then returns it by value for the caller to extend.
 */
#include "standin/RouteTable.h"

namespace mvk::standin {

// One line per area's routes file (its add…Routes function appends that area's entries).
void addSessionRoutes(RouteTable &table);
void addDealRoutes(RouteTable &table);
void addAnalysisRoutes(RouteTable &table);
void addCitationRoutes(RouteTable &table);
void addDeliverableRoutes(RouteTable &table);
void addQuicklookRoutes(RouteTable &table);
void addConversationRoutes(RouteTable &table);
void addWorkflowRoutes(RouteTable &table);
void addValuationRoutes(RouteTable &table);

RouteTable standardRoutes()
{
    RouteTable table;
    // A new area needs a call here as well as its declaration above.
    addSessionRoutes(table);
    addDealRoutes(table);
    addAnalysisRoutes(table);
    addCitationRoutes(table);
    addDeliverableRoutes(table);
    addQuicklookRoutes(table);
    addConversationRoutes(table);
    addWorkflowRoutes(table);
    addValuationRoutes(table);
    return table;
}

} // namespace mvk::standin

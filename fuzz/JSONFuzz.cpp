// The JSON reader and the records decoded from the workspace API: the first byte picks the
// record, the rest is the body. Each decodes or throws DecodingError; a tree that parsed
// survives its own serialization.
#include "fuzz/FuzzSupport.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Coding/LossyList.h"
#include "MarviskKit/Quicklook/AcquisitionQuicklookCard.h"
#include "MarviskKit/Records/Conversation.h"
#include "MarviskKit/Records/ConversationDetail.h"
#include "MarviskKit/Records/Deal.h"
#include "MarviskKit/Records/FileListResponse.h"
#include "MarviskKit/Records/User.h"
#include "MarviskKit/Session/LoginRecords.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Analysis/PublishedCompsReader.h"
#include "MarviskMac/Citations/CitationTarget.h"
#include "MarviskMac/Conversation/ConversationRecords.h"
#include "MarviskMac/Documents/DeliverableRecords.h"
#include "MarviskMac/Published/PublishedStatements.h"
#include "MarviskMac/Valuation/DCFValuation.h"
#include "MarviskMac/Valuation/InvestmentMemo.h"
#include "MarviskMac/Valuation/LBOResult.h"
#include "MarviskMac/Valuation/SavedScenario.h"
#include "MarviskMac/Valuation/ValuationRefusal.h"
#include "MarviskMac/Workflow/DealPlanRecords.h"
#include "MarviskMac/Workflow/GateBoardRecords.h"
#include "MarviskMac/Workflow/RiskRegisterRecords.h"

// Runs one decoder or parser per input over whatever bytes arrive, and treats a DecodingError as a
// normal end. Another exception leaves the function uncaught and so stops the fuzzer as a crash.
// The results are thrown away, apart from the JSON tree, which is checked against itself. No state
// is kept between inputs, so an input gives the same run each time.
MVK_FUZZ_INIT_APPLICATION

using namespace mvk;

// The return value is 0 on every path, whether the body decoded, was refused or was too short to
// pick a record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no selector byte to read. A single byte is enough: it picks the case and
    // leaves an empty body.
    if (size == 0)
        return 0;
    const QByteArrayView body = fuzz::bytes(data + 1, size - 1);
    // The options come from the client's own factory. The cases that go through JSONValue::parse
    // or take raw bytes are not given them.
    const Options api = APIClient::makeDecoder();
    try {
        // The divisor equals the number of cases, 0 to 30, so no default is needed: byte 31 picks
        // case 0 and byte 200 picks case 14. A new case is reached only once the divisor grows,
        // and that also moves larger selector bytes in saved inputs to other cases.
        switch (data[0] % 31) {
        case 0: {
            const JSONValue tree = JSONValue::parse(body);
            // Trees are compared, not text, so the serialized form may differ from the input in
            // its spacing.
            fuzz::require(JSONValue::parse(tree.serialize()) == tree);
            break;
        }
        case 1: (void)decode<QList<Deal>>(body, api); break;
        case 2: (void)decode<ConversationDetail>(body, api); break;
        case 3: (void)decode<QList<Conversation>>(body, api); break;
        case 4: (void)decode<ConversationStreamEvent>(body, api); break;
        case 5: (void)decodeQuicklookCard(body); break;
        // Two stages: the envelope must decode before its data reaches the statement parser.
        case 6: (void)parsePublishedStatements(decode<StatementsEnvelope>(body, api).data); break;
        case 7: (void)parseStatementsRefusal(body.toByteArray()); break;
        case 8: (void)readPublishedComps(JSONValue::parse(body)); break;
        case 9: (void)decode<GateBoardResponse>(body, api); break;
        case 10: (void)decode<RiskRegisterResponse>(body, api); break;
        case 11: (void)decode<LossyList<DealAction>>(body, api); break;
        case 12: (void)decode<LossyList<DealMilestone>>(body, api); break;
        // Three readers share one body. The decode stands last because its exception would end the
        // case before the others ran.
        case 13:
            (void)serverErrorMessage(body.toByteArray());
            (void)creditLimitNotice(403, body.toByteArray());
            (void)decode<FileListResponse>(body, api);
            break;
        case 14: (void)ValuationParsing::parseDCFValuation(JSONValue::parse(body)); break;
        case 15: (void)ValuationParsing::parseLBOResult(JSONValue::parse(body)); break;
        case 16: (void)decode<InvestmentMemoEnvelope>(body, api); break;
        case 17: (void)ValuationParsing::parseSavedScenarioList(JSONValue::parse(body)); break;
        case 18:
            // The same body is read under both capability names, and the follow-up question is
            // asked only where a refusal came out.
            for (const char *capability : {"valuation", "returns"}) {
                if (const auto refusal = ValuationParsing::parseValuationRefusal(body.toByteArray(), capability))
                    (void)ValuationParsing::isNothingPublished(*refusal);
            }
            break;
        case 19: (void)decode<LoginResponse>(body, api); break;
        case 20: (void)decode<User>(body, api); break;
        case 21: (void)decode<SSETokenResponse>(body, api); break;
        case 22: (void)decode<CreateConversationResponse>(body, api); break;
        case 23: (void)decode<AgentRuntimeSyncResponse>(body, api); break;
        case 24: (void)decode<std::optional<LatestTurnStatus>>(body, api); break;
        case 25: (void)decode<CitationTarget>(body, api); break;
        case 26: (void)decode<QList<OutputArtifact>>(body, api); break;
        case 27: (void)decode<ICPackageEnvelope>(body, api); break;
        case 28: (void)decode<DealPatchesResponse>(body, api); break;
        case 29: (void)decode<CIMEnvelope>(body, api); break;
        case 30: (void)decode<UploadMultipleResponse>(body, api); break;
        }
    } catch (const DecodingError &) {
    }
    return 0;
}

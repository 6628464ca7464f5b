#pragma once
// The records the conversation engine exchanges with the workspace API, the two error
// bodies it reads, and two records of the same API that other areas decode (a deal's
// proposed document changes, the multipart upload's answer), with the small pure
// operations over them. Every list decodes strictly: one bad element fails the record.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Coding/TrimmedText.h"
#include "MarviskKit/Records/AgentRuntimeCitation.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <tuple>

namespace mvk {

struct CreateConversationRequest
{
    QString dealId;
    std::optional<QString> initialMessage; // the engine always leaves it absent

    friend bool operator==(const CreateConversationRequest &, const CreateConversationRequest &) = default;
    static auto codingFields()
    {
        using R = CreateConversationRequest;
        return std::tuple{field("dealId", &R::dealId), field("initialMessage", &R::initialMessage)};
    }
};

struct CreateConversationResponse
{
    bool success = false;
    QString sessionId;

    friend bool operator==(const CreateConversationResponse &, const CreateConversationResponse &) = default;
    static auto codingFields()
    {
        using R = CreateConversationResponse;
        return std::tuple{field("success", &R::success), field("sessionId", &R::sessionId)};
    }
};

struct SubmitMessagePayload
{
    QString message;
    std::optional<QString> clientTurnId;
    std::optional<bool> webToolsEnabled;
    QString runtime = QStringLiteral("agent_runtime");
    QString templateName = QStringLiteral("lead-orchestrator");
    qint64 maxIterations = 8;

    friend bool operator==(const SubmitMessagePayload &, const SubmitMessagePayload &) = default;
    static auto codingFields()
    {
        using R = SubmitMessagePayload;
        return std::tuple{field("message", &R::message),       field("clientTurnId", &R::clientTurnId),
                          field("webToolsEnabled", &R::webToolsEnabled), field("runtime", &R::runtime),
                          field("template", &R::templateName), field("maxIterations", &R::maxIterations)};
    }
};

struct AgentRuntimeSyncResponse
{
    QString sessionId;
    QString response;
    std::optional<QList<AgentRuntimeCitation>> citations;
    std::optional<bool> graderPassed;
    std::optional<QString> runId;
    std::optional<QList<QString>> searchSuggestions;

    friend bool operator==(const AgentRuntimeSyncResponse &, const AgentRuntimeSyncResponse &) = default;
    static auto codingFields()
    {
        using R = AgentRuntimeSyncResponse;
        return std::tuple{field("sessionId", &R::sessionId),       field("response", &R::response),
                          field("citations", &R::citations),       field("graderPassed", &R::graderPassed),
                          field("runId", &R::runId),               field("searchSuggestions", &R::searchSuggestions)};
    }
};

struct SSETokenResponse
{
    QString token;
    std::optional<qint64> expiresIn;

    friend bool operator==(const SSETokenResponse &, const SSETokenResponse &) = default;
    static auto codingFields()
    {
        using R = SSETokenResponse;
        return std::tuple{field("token", &R::token), field("expiresIn", &R::expiresIn)};
    }
};

// One event of the conversation stream. `type` is free text, compared exactly.
struct ConversationStreamEvent
{
    QString type;
    std::optional<QString> text;
    std::optional<QString> activity;
    std::optional<QString> response;
    std::optional<QString> message;
    std::optional<QList<AgentRuntimeCitation>> citations;
    std::optional<bool> graderPassed;
    std::optional<QList<QString>> searchSuggestions;

    friend bool operator==(const ConversationStreamEvent &, const ConversationStreamEvent &) = default;
    static auto codingFields()
    {
        using R = ConversationStreamEvent;
        return std::tuple{field("type", &R::type),
                          field("text", &R::text),
                          field("activity", &R::activity),
                          field("response", &R::response),
                          field("message", &R::message),
                          field("citations", &R::citations),
                          field("graderPassed", &R::graderPassed),
                          field("searchSuggestions", &R::searchSuggestions)};
    }
};

// Where a turn's dispatch stands, read from its latest-turn status.
struct DispatchPhase
{
    enum class Kind { answered, running, completed, unknown, failed };
    Kind kind = Kind::unknown;
    std::optional<QString> message; // failed only
    bool retryable = true;          // failed only

    static DispatchPhase of(Kind k) { return DispatchPhase{k, std::nullopt, true}; }
    static DispatchPhase failed(std::optional<QString> message, bool retryable)
    {
        return DispatchPhase{Kind::failed, std::move(message), retryable};
    }
    friend bool operator==(const DispatchPhase &, const DispatchPhase &) = default;
};

struct LatestTurnStatus
{
    bool hasResult = false;
    std::optional<QString> dispatchStatus;
    std::optional<QString> dispatchErrorMessage;
    std::optional<bool> dispatchRetryable;

    DispatchPhase dispatchPhase() const;

    friend bool operator==(const LatestTurnStatus &, const LatestTurnStatus &) = default;
    static auto codingFields()
    {
        using R = LatestTurnStatus;
        return std::tuple{field("hasResult", &R::hasResult), field("dispatchStatus", &R::dispatchStatus),
                          field("dispatchErrorMessage", &R::dispatchErrorMessage),
                          field("dispatchRetryable", &R::dispatchRetryable)};
    }
};

struct ConversationSettings
{
    bool webToolsEnabled = false;
    bool webToolsAvailable = false;

    friend bool operator==(const ConversationSettings &, const ConversationSettings &) = default;
    static auto codingFields()
    {
        using R = ConversationSettings;
        return std::tuple{field("webToolsEnabled", &R::webToolsEnabled),
                          field("webToolsAvailable", &R::webToolsAvailable)};
    }
};

// A failed request's body, read with the plain decoder: "detail" is a string, or an object
// with a "message".
struct ServerErrorBody
{
    std::optional<QString> message;

    // Throws DecodingError when the top level is not an object; an unreadable "detail" only
    // leaves the message absent.
    static ServerErrorBody fromJSON(const JSONValue &value);
    JSONValue toJSON() const;
};

// The notice that the workspace has no credits left, with the web app's page to fix it.
struct CreditLimitNotice
{
    QString message;
    QString path;

    // The notice's path resolved against the web app's base address; the base itself when
    // the path forms no address.
    QUrl upgradeURL(const QUrl &base) const;

    friend bool operator==(const CreditLimitNotice &, const CreditLimitNotice &) = default;
};

inline const QString kNoCreditsText = QStringLiteral("This workspace has no credits left for the deal team.");
inline const QString kBillingPath = QStringLiteral("/settings/billing");

// The notice of a 403 whose body carries the code "CREDIT_LIMIT_REACHED"; none otherwise.
std::optional<CreditLimitNotice> creditLimitNotice(qint64 status, const QByteArray &body);
// The text when it is a safe app-relative path (one "/", no "..", ":" or "\", printable
// ASCII only); none otherwise.
std::optional<QString> normalizedUpgradePath(const std::optional<QString> &text);
// The server's message of an error body, trimmed; none when it has none.
std::optional<QString> serverErrorMessage(const QByteArray &body);

struct DealPatch
{
    QString id;
    std::optional<QString> op;
    std::optional<QString> beforeText;
    std::optional<QString> afterText;
    std::optional<QString> approvalStatus;
    std::optional<QString> nodeLabel;
    std::optional<QString> fileName;
    std::optional<QDateTime> proposedAt;

    friend bool operator==(const DealPatch &, const DealPatch &) = default;
    static auto codingFields()
    {
        using R = DealPatch;
        return std::tuple{field("id", &R::id),
                          field("op", &R::op),
                          field("beforeText", &R::beforeText),
                          field("afterText", &R::afterText),
                          field("approvalStatus", &R::approvalStatus),
                          field("nodeLabel", &R::nodeLabel),
                          field("fileName", &R::fileName),
                          field("proposedAt", &R::proposedAt)};
    }
};

struct DealPatchesResponse
{
    QString dealId;
    qint64 count = 0;
    QList<DealPatch> patches;

    friend bool operator==(const DealPatchesResponse &, const DealPatchesResponse &) = default;
    static auto codingFields()
    {
        using R = DealPatchesResponse;
        return std::tuple{field("dealId", &R::dealId), field("count", &R::count), field("patches", &R::patches)};
    }
};

struct UploadMultipleResponse
{
    struct UploadedFile
    {
        std::optional<QString> filename;
        friend bool operator==(const UploadedFile &, const UploadedFile &) = default;
        static auto codingFields() { return std::tuple{field("filename", &UploadedFile::filename)}; }
    };

    bool success = false;
    std::optional<QString> message;
    std::optional<QList<UploadedFile>> uploadedFiles;
    std::optional<QList<QString>> errors;

    friend bool operator==(const UploadMultipleResponse &, const UploadMultipleResponse &) = default;
    static auto codingFields()
    {
        using R = UploadMultipleResponse;
        return std::tuple{field("success", &R::success), field("message", &R::message),
                          field("uploadedFiles", &R::uploadedFiles), field("errors", &R::errors)};
    }
};

} // namespace mvk

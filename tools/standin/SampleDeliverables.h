#pragma once
// What the stand-in holds of a deal's deliverables and approvals: output artifacts with
// their bytes, the latest CIM, the pending document changes and the latest IC package.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace mvk::standin {

struct SampleWorkspace;

struct SampleArtifact {
    QString id;
    QString dealId;
    QString artifactType;      // e.g. "excel_financial_model", "ic_memo", "team_work_product"
    QString sourceFilename;    // empty: none sent
    QByteArray data;
    QDateTime createdAt;
    bool draft = false;
    std::optional<bool> graderPassed;
    QJsonObject toJson() const;
};

struct SampleCIM {
    QString id;
    QString dealId;
    QString status = QStringLiteral("COMPLETE"); // "GENERATING", "FAILED", …
    qint64 version = 1;
    QDateTime createdAt;
    QDateTime completedAt;     // invalid: none sent
    qint64 pageCount = 0;
    QString errorMessage;
    QJsonObject toJson() const;
};

struct SamplePatch {
    QString id;
    QString dealId;
    QString op = QStringLiteral("replace");
    QString beforeText;
    QString afterText;
    QString nodeLabel;
    QString fileName;
    QString approvalStatus = QStringLiteral("pending_approval");
    QDateTime proposedAt;
    QJsonObject toJson() const;
};

struct SampleICPackage {
    QString id;
    QString dealId;
    qint64 version = 1;
    QString status = QStringLiteral("draft");
    QString scenarioName;
    QDateTime updatedAt;
    QDateTime approvedAt;      // invalid: none sent
    QDateTime decidedAt;       // invalid: none sent
    QString decisionRationale;
    QJsonObject toJson() const;
};

// The demo deliverables of the standard workspace.
void addSampleDeliverables(SampleWorkspace &workspace);

} // namespace mvk::standin

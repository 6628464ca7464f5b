#pragma once
// The data the stand-in server answers from: one analyst, a handful of deals with their
// conversations and files, and the scripted conversation event stream. Tests edit it freely.
#include "standin/SampleDeliverables.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>

namespace mvk::standin {

struct SampleUser {
    QString id;
    QString email;
    QString password;   // the demo sign-in; a sample setting, not a secret
    QString fullName;
    QString company;
    QString companyId;
    QString role = QStringLiteral("analyst");
    bool isActive = true;
    bool isVerified = true;
    QString subscriptionTier = QStringLiteral("pro");
    QDateTime createdAt;

    QJsonObject toJson() const;
};

struct SampleDeal {
    QString id;
    QString name;
    QString status;     // "Active", "Pipeline", "Closed", "Archived"
    QString target;
    QString ticker;
    QString stage;
    int progress = 0;
    QString value;
    bool isSample = true;
    QString companyId;
    QString visibility = QStringLiteral("team");
    double screeningScore = 0;
    QString dataCollectionStatus;
    QString createdBy;
    QDateTime createdAt;
    QDateTime updatedAt;

    QJsonObject toJson(qint64 fileCount) const;
};

struct SampleConversation {
    QString sessionId;
    QString dealId;
    QDateTime createdAt;
    QDateTime lastActivity;
    int messageCount = 0;
    QString status = QStringLiteral("active");
    QString firstMessage;
    QString lastMessage;

    QJsonObject toJson() const;
};

struct SampleFile {
    QString id;
    QString dealId;
    QString name;
    QString contentType;
    QByteArray data;
    QDateTime uploadedAt;
    bool isProcessed = true;
    QString processingStatus = QStringLiteral("completed");
    QString extractionStatus = QStringLiteral("completed");
    QString chunkingStatus = QStringLiteral("completed");
    QString ragStatus = QStringLiteral("completed");
    QString ingestPipelineStatus = QStringLiteral("completed");

    QJsonObject toJson() const;
};

struct SampleWorkItem {
    QString id;
    QString dealId;
    QString kind;       // e.g. "diligence_request", "analysis"
    QString status;     // e.g. "open", "in_progress", "done"
    QString title;
    QString assignee;
    QDateTime createdAt;

    QJsonObject toJson() const;
};

struct SampleWorkspace {
    QList<SampleUser> users;
    QList<SampleDeal> deals;
    QList<SampleConversation> conversations;
    QList<SampleFile> files;
    QList<SampleWorkItem> workItems;
    QList<SampleArtifact> artifacts;   // output artifacts, in the order the server lists them
    QList<SampleCIM> cims;             // the last of a deal's is its latest
    QList<SamplePatch> patches;
    QList<SampleICPackage> icPackages; // the last of a deal's is its latest

    // The conversation stream: each line is flushed on its own, ended by `sseLineEnding`
    // ("\n", "\r" or "\r\n"), `sseLineInterval` apart.
    QList<QByteArray> sseLines;
    QByteArray sseLineEnding = "\n";
    std::chrono::milliseconds sseLineInterval{0};

    std::chrono::seconds tokenLifetime{8 * 3600};
    std::chrono::seconds streamTokenLifetime{300};

    // The demo workspace printed by the executable and loaded by every new server.
    static SampleWorkspace standard();

    const SampleUser *userById(const QString &id) const;
    const SampleUser *userByEmail(const QString &email) const;
    const SampleDeal *deal(const QString &id) const;
    const SampleFile *file(const QString &dealId, const QString &fileId) const;
    // A deal's conversations, newest activity first.
    QList<SampleConversation> conversationsOf(const QString &dealId) const;
    QList<SampleFile> filesOf(const QString &dealId) const;
};

// A small valid one-page PDF showing the given lines, so downloads open in a viewer.
QByteArray makeSamplePdf(const QStringList &lines);
// A PDF file of the given objects (numbered from 1, the first the catalogue) with its
// cross-reference table and trailer.
QByteArray assemblePdf(const QList<QByteArray> &objects);

} // namespace mvk::standin

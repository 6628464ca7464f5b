// Building the deliverable rows: the CIM row, which artifacts are listed, their labels,
// file names and openability, and the order.
#include "MarviskMac/Documents/DeliverableRow.h"

#include <gtest/gtest.h>

using namespace mvk;

namespace {

// Times are fixed in UTC, so the order of rows does not depend on the machine's time zone.
QDateTime day(int d) { return QDateTime(QDate(2025, 3, d), QTime(9, 0), Qt::UTC); }

// Gives the artifact a file URI, because buildRows leaves out artifacts without one. The name and
// creation date stay empty unless a case needs them.
OutputArtifact artifact(const QString &id, const QString &type, std::optional<QString> name = std::nullopt,
                        std::optional<QDateTime> created = std::nullopt)
{
    OutputArtifact a{id, type};
    a.fileUri = QStringLiteral("s3://x/") + id;
    a.sourceFilename = std::move(name);
    a.createdAt = created;
    return a;
}

} // namespace

TEST(DeliverableRowTest, TheCIMRowFollowsItsStatus)
{
    // The version feeds the kind label: 2 gives "CIM v2", and without a version further down it is
    // plain "CIM".
    CIMSummary cim{QStringLiteral("c1"), QStringLiteral("GENERATING"), 2, day(1)};
    DeliverableRow row = cimRow(cim);
    EXPECT_EQ(row.id, QStringLiteral("cim-c1"));
    EXPECT_EQ(row.title, QStringLiteral("Confidential Information Memorandum"));
    EXPECT_EQ(row.kind, QStringLiteral("CIM v2"));
    EXPECT_EQ(row.status, QStringLiteral("Generating"));
    EXPECT_EQ(row.note, QStringLiteral("Still being written."));
    EXPECT_FALSE(row.canOpen);

    // The note of a failed CIM is its error message with the outer white space removed. A message
    // that is blank after trimming gives no note at all, not an empty one.
    cim.status = QStringLiteral("FAILED");
    cim.errorMessage = QStringLiteral("  Source files missing\n");
    EXPECT_EQ(cimRow(cim).note, QStringLiteral("Source files missing"));
    cim.errorMessage = QStringLiteral(" \n");
    EXPECT_EQ(cimRow(cim).note, std::nullopt);

    cim = CIMSummary{QStringLiteral("c1"), QStringLiteral("complete"), std::nullopt, day(4)};
    row = cimRow(cim);
    EXPECT_EQ(row.kind, QStringLiteral("CIM"));
    EXPECT_EQ(row.status, QStringLiteral("Ready"));
    EXPECT_EQ(row.date, day(4)); // no completedAt: the creation date
    EXPECT_TRUE(row.canOpen);

    // A status outside the known ones is still shown, as a humanized label, but the row cannot be
    // opened.
    cim.status = QStringLiteral("needs_review");
    EXPECT_EQ(cimRow(cim).status, QStringLiteral("Needs review"));
    EXPECT_FALSE(cimRow(cim).canOpen);

    // A not-found status yields no row even though a summary object was passed in.
    cim.status = QStringLiteral("Not_Found");
    EXPECT_TRUE(buildRows(cim, {}).isEmpty());
}

TEST(DeliverableRowTest, FileRowsTakeTheirLabelsNamesAndOpenability)
{
    struct Case
    {
        OutputArtifact artifact;
        QString title, kind, status, fileName;
        bool canOpen;
    };
    // Has the same id and type as the first case below, so the draft flag alone accounts for the
    // different kind and status.
    OutputArtifact draft = artifact(QStringLiteral("1"), QStringLiteral("team_work_product"));
    draft.metadata = OutputArtifact::Metadata{true};
    // The title is the trimmed source name, or the type's label when there is none. The file name
    // is the title plus an extension chosen by type if it lacks one: "  Memo v3  " becomes "Memo
    // v3.pdf", while "Deck.KEY" stays as it is. Openability ignores the case of the extension, and
    // "tool.exe" is listed but not openable.
    const QList<Case> cases = {
        {artifact(QStringLiteral("1"), QStringLiteral("team_work_product")), "Team work product", "Team work product",
         "Ready", "Team work product.md", true},
        {draft, "Team work product", "Team work product (draft)", "Draft", "Team work product.md", true},
        {artifact(QStringLiteral("2"), QStringLiteral("excel_model_bridge")), "Excel model bridge",
         "Excel model bridge", "Ready", "Excel model bridge.xlsx", true},
        {artifact(QStringLiteral("3"), QStringLiteral("ic_memo"), QStringLiteral("  Memo v3  ")), "Memo v3", "IC memo",
         "Ready", "Memo v3.pdf", true},
        {artifact(QStringLiteral("4"), QStringLiteral("session_file"), QStringLiteral("Deck.KEY")), "Deck.KEY",
         "Session file", "Ready", "Deck.KEY", true},
        {artifact(QStringLiteral("5"), QStringLiteral("session_file"), QStringLiteral("tool.exe")), "tool.exe",
         "Session file", "Ready", "tool.exe", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        const DeliverableRow row = fileRow(c.artifact);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.kind, c.kind);
        EXPECT_EQ(row.status, c.status);
        EXPECT_EQ(row.fileName, c.fileName);
        EXPECT_EQ(row.canOpen, c.canOpen);
    }

    OutputArtifact sized = artifact(QStringLiteral("6"), QStringLiteral("ic_memo"));
    // A size of zero counts as unknown, so the row carries no size.
    sized.sourceSizeBytes = 0;
    EXPECT_EQ(fileRow(sized).sizeBytes, std::nullopt);
    EXPECT_FALSE(fileRow(sized).isUnverified);
    sized.sourceSizeBytes = 12;
    // Only an explicit false marks the row unverified. The unset value checked just above does
    // not.
    sized.producingRunGraderPassed = false;
    EXPECT_EQ(fileRow(sized).sizeBytes, 12);
    EXPECT_TRUE(fileRow(sized).isUnverified);
}

TEST(DeliverableRowTest, RowsListTheCIMFirstThenStoredFilesNewestFirst)
{
    // A blank URI and a missing one both mean there is no stored file, so neither artifact may
    // appear in the rows.
    OutputArtifact blank = artifact(QStringLiteral("blank"), QStringLiteral("ic_memo"));
    blank.fileUri = QStringLiteral("  ");
    OutputArtifact none = artifact(QStringLiteral("none"), QStringLiteral("ic_memo"));
    none.fileUri.reset();
    // The type "cim" is left out by exact match, so "cim-file" goes despite being the newest,
    // while "CIM-file" stays and sorts by its day 2. The two files of day 5 keep their input
    // order, and the undated one comes last.
    const QList<OutputArtifact> files = {
        artifact(QStringLiteral("old"), QStringLiteral("ic_memo"), std::nullopt, day(1)),
        artifact(QStringLiteral("undated"), QStringLiteral("ic_memo")),
        artifact(QStringLiteral("new-a"), QStringLiteral("ic_memo"), std::nullopt, day(5)),
        artifact(QStringLiteral("cim-file"), QStringLiteral("cim"), std::nullopt, day(9)),
        artifact(QStringLiteral("CIM-file"), QStringLiteral("CIM"), std::nullopt, day(2)),
        artifact(QStringLiteral("new-b"), QStringLiteral("ic_memo"), std::nullopt, day(5)),
        blank,
        none,
    };
    // This CIM has no date, which shows that its place at the top does not come from sorting.
    const CIMSummary cim{QStringLiteral("c"), QStringLiteral("DRAFT")};
    QStringList ids;
    for (const DeliverableRow &row : buildRows(cim, files))
        ids.append(row.id);
    EXPECT_EQ(ids, (QStringList{"cim-c", "file-new-a", "file-new-b", "file-CIM-file", "file-old", "file-undated"}));
}

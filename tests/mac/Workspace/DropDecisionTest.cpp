/*
 * Runs decideDrop over a table of dropped URLs and window states and checks every result against
 * its row. A case opens only when it is the one local item dropped; web links beside it or beside
 * files are passed over. Other files upload when the user is signed in with a listed deal. Signed
 * out, they are refused with a notice.
 */
#include "MarviskMac/Workspace/DropDecision.h"

#include <gtest/gtest.h>

using namespace mvk;
using Action = DropDecision::Action;

namespace {
QUrl file(const char *path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }
} // namespace

TEST(DropDecisionTest, Table)
{
    const QUrl caseDoc = file("/home/a/Northwind.mvkunderwriting");
    // Mixed case in the extension and a trailing slash must still be recognised as a case.
    const QUrl caseFolder = QUrl(QStringLiteral("file:///home/a/Harbor.MVKUnderwriting/"));
    const QUrl pdf = file("/home/a/cim.pdf");
    const QUrl xlsx = file("/home/a/model.xlsx");
    const QUrl web(QStringLiteral("https://example.com/cim.pdf"));

    // The flags are, in order: signed in, a deal listed, underwriting available. Each context
    // below switches off what its name says.
    const DropContext signedIn{true, true, true};
    const DropContext signedOut{false, false, true};
    const DropContext noDeal{true, false, true};
    const DropContext noUnderwriting{true, true, false};

    struct Case
    {
        const char *name;
        QList<QUrl> urls;
        DropContext context;
        Action action;
        QList<QUrl> files;
    };
    // The last column is filled only for uploads and keeps the dropped order without the link. The
    // stale deal row shows that being signed out is decided before the deal is looked at.
    const Case cases[] = {
        {"nothing", {}, signedIn, Action::refuse, {}},
        {"only a web link", {web}, signedIn, Action::refuse, {}},
        {"case document alone", {caseDoc}, signedIn, Action::openCase, {}},
        {"case folder alone, signed out", {caseFolder}, signedOut, Action::openCase, {}},
        {"case document beside a link", {web, caseDoc}, signedIn, Action::openCase, {}},
        {"case document among files", {pdf, caseDoc}, signedIn, Action::refuse, {}},
        {"two case documents", {caseDoc, caseFolder}, signedIn, Action::refuse, {}},
        {"case document without underwriting", {caseDoc}, noUnderwriting, Action::refuse, {}},
        {"two files signed in", {pdf, xlsx}, signedIn, Action::upload, {pdf, xlsx}},
        {"files and a link", {pdf, web, xlsx}, signedIn, Action::upload, {pdf, xlsx}},
        {"files signed out", {pdf}, signedOut, Action::refuseNotice, {}},
        {"files signed out with a stale deal", {pdf}, DropContext{false, true, true}, Action::refuseNotice, {}},
        {"files without a listed deal", {pdf, xlsx}, noDeal, Action::refuse, {}},
    };
    for (const Case &c : cases) {
        const DropDecision d = decideDrop(c.urls, c.context);
        EXPECT_EQ(d.action, c.action) << c.name;
        EXPECT_EQ(d.files, c.files) << c.name;
        EXPECT_EQ(d.accepted(), c.action == Action::openCase || c.action == Action::upload) << c.name;
        if (c.action == Action::openCase) {
            EXPECT_TRUE(d.caseFile == caseDoc || d.caseFile == caseFolder) << c.name;
        }
        // Only refuseNotice carries a text; a plain refusal stays silent.
        EXPECT_EQ(d.notice.isEmpty(), c.action != Action::refuseNotice) << c.name;
    }
}

#pragma once
// The rows of the sidebar's deal list, flattened for a virtualised list view: a header
// per deal and, under each unfolded deal, its unsaved conversation, its conversations,
// "Show more" and the first-load spinner. Built from the root model and the per-deal
// models each time one of them changes; it holds no state of its own beyond that copy.
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

namespace mvk {

class MacAppModel;

struct SidebarItem
{
    enum class Kind { dealHeader, unsavedConversation, conversation, showMore, spinner };

    Kind kind = Kind::dealHeader;
    QString dealId;
    QString title;     // deal name, conversation title, "Show more" / "Loading…"
    QString sessionId; // conversation rows only
    bool isSelected = false;
    bool isRunning = false;
    bool isExpanded = false;       // headers
    bool approvalsWaiting = false; // headers
    bool isEnabled = true;
    // Headers: the deal was the selected one when the row was built (a click then folds).
    // Unsaved rows: a click does nothing when set.
    bool dealWasSelected = false;
    bool isFirst = false; // no list spacing above the first row

    bool operator==(const SidebarItem &) const = default;

    // Names the row across rebuilds (kind, deal, conversation), for the keyboard's current
    // row and the rows' accessible objects.
    QString key() const;
    // The row's accessibility identifier ("deal-<id>", "conversations-more-<id>"), or none.
    QString identifier() const;
    // What assistive technology reads: the row's title ("Loading" for the spinner row).
    QString accessibleName() const;
    // The fold toggle's label and tooltip: "Fold " or "Unfold " and the deal's name.
    QString foldLabel() const;
    // The rows the keyboard stops on and Return activates (not the first-load spinner).
    bool isActivatable() const { return kind != Kind::spinner; }
    // A spinner is drawn in the row: the first-load spinner or a running conversation.
    bool hasSpinner() const { return kind == Kind::spinner || isRunning; }
};

class SidebarListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        ItemRole = Qt::UserRole + 1,
        IdentifierRole, // the row's accessibility identifier, when it has one
    };

    static constexpr int kHeaderHeight = 26;
    static constexpr int kHeaderSpaceAbove = 8;
    static constexpr int kRowHeight = 32;
    static constexpr int kSpinnerHeight = 26;
    static constexpr int kRowSpacing = 2;

    explicit SidebarListModel(MacAppModel *app, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const QList<SidebarItem> &items() const { return m_items; }
    const SidebarItem *item(int row) const;
    // The height a row takes in the list, its spacing above included.
    static int rowHeight(const SidebarItem &item);

    // The row named by `key`, or −1.
    int rowOfKey(const QString &key) const;
    // Some row draws a spinner.
    bool hasSpinners() const;

    // Builds the rows again from the models (a change that leaves them equal is silent).
    void rebuild();

Q_SIGNALS:
    // The rows were rebuilt with another content.
    void rowsRebuilt();

private Q_SLOTS:
    void modelChanged();

private:
    QList<SidebarItem> buildItems();
    // Each model is followed once, by the change signals of the values the rows read.
    template <typename Model, typename... Signals> void follow(Model *model, Signals... changed);

    QPointer<MacAppModel> m_app;
    QList<SidebarItem> m_items;
    QSet<QObject *> m_followed;
    mutable std::optional<QHash<QString, int>> m_keyIndex;
    bool m_rebuilding = false;
};

} // namespace mvk

#pragma once
// The read-only list of the DCF scenarios people saved for a deal in the web app: the
// notice that they are typed-in assumption sets, one row per scenario (opened, its note
// and assumption values), and the notes on the scenarios it does not list. The set of
// open rows is the panel's own; at first only the first row is open.
#include "MarviskMac/Widgets/RebuiltPanel.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

namespace mvk {

class ScenariosModel;
struct SavedScenario;

class ScenariosPanel : public RebuiltPanel
{
    Q_OBJECT
public:
    explicit ScenariosPanel(ScenariosModel *model, QWidget *parent = nullptr);

    ScenariosModel *model() const { return m_model; }
    // The stored set once the user has clicked a row; before that the first scenario's id.
    QSet<QString> openScenarioIds() const;
    void toggleScenario(const QString &id);

protected:
    void buildContent(QWidget *content, QVBoxLayout *layout) override;
    void startLoad() override;

private:
    QWidget *scenarioRow(const SavedScenario &scenario, bool open, const std::optional<QString> &userId,
                         QWidget *parent);

    QPointer<ScenariosModel> m_model;
    std::optional<QSet<QString>> m_opened;
};

} // namespace mvk

#pragma once

#include "cloud/vendor_model.h"
#include "shell/j_state.h"

#include <QHash>

#include <vector>

class QVBoxLayout;

namespace orv {

class PageLoadView;

/// The administrators' list of service providers: create, edit, delete, configure, and review the
/// pending modification requests of each.
class ServiceProvidersList : public JState
{
    Q_OBJECT
public:
    explicit ServiceProvidersList(QWidget* parent = nullptr);

protected:
    void onFirstInit() override;

private:
    void requestList();
    void listUncheckedModifyRequestCount(const QStringList& vendorIds);
    void pushToEditPage(const std::optional<VendorModel>& vendor);
    void deleteVendor(const QString& vendorId);
    void rebuild();
    [[nodiscard]] QWidget* vendorCard(const VendorModel& vendor, int index);

    bool m_allowed;
    PageLoadView* m_load = nullptr;
    QVBoxLayout* m_cards = nullptr;
    std::vector<VendorModel> m_vendors;
    QHash<QString, qint64> m_counts;
};

} // namespace orv

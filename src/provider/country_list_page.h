#pragma once

#include "cloud/country.h"
#include "shell/j_state.h"

#include <QMetaType>

#include <vector>

namespace orv {

namespace kit {
class AzListView;
}

/// The countries of the program's list grouped by first letter, with an index bar; a tap closes the page
/// with the country.
class CountryListPage : public JState
{
    Q_OBJECT
public:
    explicit CountryListPage(QWidget* parent = nullptr);

    /// The countries in the order shown.
    [[nodiscard]] const std::vector<Country>& countries() const { return m_countries; }

    [[nodiscard]] kit::AzListView* listView() const { return m_list; }

private:
    std::vector<Country> m_countries;
    kit::AzListView* m_list = nullptr;
};

} // namespace orv

Q_DECLARE_METATYPE(orv::Country)

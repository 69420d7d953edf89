/*
 * Shows a sorted country list under group headers with an index bar, and closes the page with the
 * country clicked. The constructor loads and sorts the countries, wraps each in an entry the list
 * view can group, and derives the index tags from those entries. The view then asks two callbacks
 * for a row or a header by index. Entries and callbacks share positions in m_countries, so the
 * vector must keep its order once the entries are built.
 */
#include "provider/country_list_page.h"

#include "kit/az_list_view.h"
#include "shell/common_app_bar.h"
#include "shell/navigator.h"
#include "provider/vendor_rules.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orv {
namespace {

// Adapts a country to the list view's grouping interface. It holds its own copy of the country and
// takes the header flag from it once, at construction, so sorting must be finished before.
class CountryBean : public kit::ISuspensionBean
{
public:
    explicit CountryBean(Country country)
        : m_country(std::move(country))
    {
        isShowSuspension = m_country.isShowSuspension;
    }

    [[nodiscard]] QString getSuspensionTag() const override { return m_country.getSuspensionTag(); }

private:
    Country m_country;
};

// A country row: a divider above the name; a click chooses it.
class CountryRow : public QLabel
{
public:
    CountryRow(const QString& text, std::function<void()> onTap)
        : QLabel(text)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(44);
        setContentsMargins(16, 0, 40, 0);
        setStyleSheet(QStringLiteral("border-top: 1px solid #EEE; background: white;"));
    }

protected:
    // A plain label ignores mouse presses, which would then go to its parent together with the
    // release. Accepting the press makes the release arrive at this row.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Releasing outside the row, after dragging away, chooses nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

CountryListPage::CountryListPage(QWidget* parent)
    : JState(parent)
    , m_countries(VendorRules::loadCountries())
{
    setObjectName(QStringLiteral("countryListPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new CommonAppBar(QStringLiteral("选择国家")));
    // Must come before the entries are made, because they copy the countries in this order.
    if (!m_countries.empty())
        VendorRules::sortCountries(m_countries);
    kit::SuspensionEntries entries;
    for (const Country& country : m_countries)
        entries.push_back(std::make_shared<CountryBean>(country));
    const QStringList tags = kit::SuspensionUtil::getTagIndexList(entries);
    m_list = new kit::AzListView(
            entries,
            int(m_countries.size()),
            [this](int index) -> QWidget* {
                // The click handler keeps its own copy of the country, so it needs no index later.
                const Country country = m_countries[size_t(index)];
                auto* row = new CountryRow(country.name, [this, country] {
                    Navigator::maybePop(this, QVariant::fromValue(country));
                });
                row->setObjectName(QStringLiteral("country_") + country.shortName);
                return row;
            },
            [this](int index) -> QWidget* {
                // The index is that of a country, not of a group; the header text is that
                // country's tag.
                auto* header = new QLabel(m_countries[size_t(index)].getSuspensionTag());
                header->setObjectName(QStringLiteral("countryHeader"));
                header->setContentsMargins(16, 0, 0, 0);
                header->setStyleSheet(
                        QStringLiteral("background: #F3F4F5; border-bottom: 1px solid #E5E5E5;"));
                return header;
            },
            tags);
    m_list->setObjectName(QStringLiteral("countryList"));
    column->addWidget(m_list, 1);
}

} // namespace orv

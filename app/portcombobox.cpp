/*
 * A combo box whose model answers tooltip requests from a cache, filled through a function the
 * owner supplies. The box creates that model itself and hands the source and the order to forget
 * on to it. Before a source is set, tooltips come from the standard model.
 */
#include "app/portcombobox.h"

#include <QHash>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

// The entries' texts as QComboBox keeps them, with tooltips worded on first use and kept until
// the entries or the language change.
class PortListModel : public QStandardItemModel
{
public:
    explicit PortListModel(QObject *parent)
        : QStandardItemModel(parent)
    {
        // The cache is keyed by the port's text, and after a refill the same path may belong to
        // another device, so old texts must go.
        connect(this, &QAbstractItemModel::modelReset, this, &PortListModel::forget);
        connect(this, &QAbstractItemModel::rowsInserted, this, &PortListModel::forget);
        connect(this, &QAbstractItemModel::rowsRemoved, this, &PortListModel::forget);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::ToolTipRole || !m_source || !index.isValid())
            return QStandardItemModel::data(index, role);
        const QString port = QStandardItemModel::data(index, Qt::DisplayRole).toString();
        // A miss calls the source once and keeps its answer, even an empty one; data() is const,
        // hence the mutable cache.
        auto known = m_toolTips.constFind(port);
        if (known == m_toolTips.cend())
            known = m_toolTips.insert(port, m_source(port));
        return *known;
    }

    void setSource(PortComboBox::ToolTipSource source)
    {
        m_source = std::move(source);
        // The kept texts came from the previous source.
        forget();
    }
    void forget() { m_toolTips.clear(); }

private:
    PortComboBox::ToolTipSource m_source;
    mutable QHash<QString, QString> m_toolTips; // by port
};

} // namespace

PortComboBox::PortComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // The casts in setToolTipSource() and forgetToolTips() rely on this model staying in place.
    setModel(new PortListModel(this));
    connect(this, &QComboBox::currentIndexChanged, this, &PortComboBox::showPathEnd);
}

void PortComboBox::showPathEnd()
{
    // A box that is not editable has no line edit; false moves the cursor without selecting text.
    if (QLineEdit *field = lineEdit())
        field->end(false);
}

void PortComboBox::setToolTipSource(ToolTipSource source)
{
    static_cast<PortListModel *>(model())->setSource(std::move(source));
}

void PortComboBox::forgetToolTips() { static_cast<PortListModel *>(model())->forget(); }

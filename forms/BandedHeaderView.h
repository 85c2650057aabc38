#pragma once
#include <QHeaderView>
#include <QString>
#include <vector>

namespace kalvo::forms {

// A horizontal header with a row of bands above the column captions, as the banded table views show
// them: each band spans consecutive logical columns and carries its own caption. Columns in no band show
// their caption over the full height.
class BandedHeaderView : public QHeaderView {
    Q_OBJECT
public:
    struct Band {
        QString caption;
        int firstColumn;
        int columnCount;
    };

    explicit BandedHeaderView(QWidget* parent = nullptr);

    void setBands(std::vector<Band> bands);
    const std::vector<Band>& bands() const { return bands_; }
    // The band holding a logical column, or -1.
    int bandOf(int logicalIndex) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    std::vector<Band> bands_;
};

}  // namespace kalvo::forms

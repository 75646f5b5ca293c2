#include "ui/list/CompetitorListView.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QCoreApplication>
#include <QLocale>
#include <QTableView>
#include <algorithm>

#include "display/RaceInformation.h"
#include "platform/Language.h"
#include "ui/list/CompetitorTableModel.h"
#include "ui/list/FocusMarkDelegate.h"

namespace {

// Typed keys never change the sort choice: only picking an item does. The
// keys that move the focus or open the list still work, so the list can be
// reached and picked from with the keyboard.
class KeyDiscarder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool alt = key->modifiers().testFlag(Qt::AltModifier);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_F4:
            return false;
        case Qt::Key_Down:
        case Qt::Key_Up:
            return !alt;
        default:
            return true;
        }
    }
};

QString ToQString(const Text& text) { return QString::fromStdU16String(text); }

void SetTextIfChanged(QLabel& label, const Text& text)
{
    const QString value = ToQString(text);
    if (label.text() != value)
        label.setText(value);
}

} // namespace

void QtSortChoiceBox::SetItems(const std::vector<Text>& items)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const Text& item : items)
        texts.append(ToQString(item));
    box_.clear();
    box_.addItems(texts);
}

Text QtSortChoiceBox::CurrentText() const { return box_.currentText().toStdU16String(); }

void QtSortChoiceBox::SetCurrentText(const Text& text)
{
    box_.setCurrentIndex(box_.findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

CompetitorListView::CompetitorListView(QTableView& table, QComboBox& sortBox,
                                       const std::array<QLabel*, 8>& raceInformationLabels,
                                       QLabel& summaryPanel, QLabel& clockPanel, RaceState& state)
    : table_(table),
      model_(new CompetitorTableModel(&table)),
      sortBox_(sortBox),
      raceInformationLabels_(raceInformationLabels),
      summaryPanel_(summaryPanel),
      clockPanel_(clockPanel),
      state_(state),
      sortChoices_(sortBox),
      listWords_(TranslateListWords([](const char* context, const char* english) {
          return QCoreApplication::translate(context, english).toStdU16String();
      })),
      list_(state, sortChoices_, ListColumns(), listWords_),
      clock_([] { return QDateTime::currentDateTime(); }),
      summaryWords_(TranslateRaceSummaryWords([](const char* context, const char* english) {
          return QCoreApplication::translate(context, english).toStdU16String();
      }))
{
    table_.setModel(model_);
    table_.setItemDelegate(new FocusMarkDelegate(&table_));
    sortBox_.setEditable(false);
    // Owned by the box, so the filter lives exactly as long as the box.
    sortBox_.installEventFilter(new KeyDiscarder(&sortBox_));
    // Race texts come from the timing program: shown, never interpreted.
    for (QLabel* label : raceInformationLabels_)
        label->setTextFormat(Qt::PlainText);
    summaryPanel_.setTextFormat(Qt::PlainText);
    clockPanel_.setTextFormat(Qt::PlainText);

    // A click on a heading is the same as picking the column in the box.
    QHeaderView& header = *table_.horizontalHeader();
    header.setSectionsClickable(true);
    header.setSortIndicatorShown(true);
    QObject::connect(&header, &QHeaderView::sectionClicked, &table_, [this](int section) { sortByColumn(section); });
    // The sorts go one way only, so a second click keeps the arrow as it was.
    QObject::connect(&header, &QHeaderView::sortIndicatorChanged, &table_, [this] { showSortColumn(); });
    QObject::connect(&sortBox_, &QComboBox::currentIndexChanged, &table_, [this] { showSortColumn(); });
    showSortColumn();
}

void CompetitorListView::sortByColumn(int section)
{
    // The box holds "Automatic", then one choice per column of the layout;
    // a column added beside them (the class rank) has none.
    const int choice = section + 1;
    if (section >= 0 && choice < sortBox_.count()) {
        sortBox_.setCurrentIndex(choice);
        sortCompetitors();
        refreshList();
    }
    showSortColumn();
}

void CompetitorListView::showSortColumn()
{
    QHeaderView& header = *table_.horizontalHeader();
    // The first column whose title is the choice: the one the sort goes by.
    int section = -1;
    if (sortBox_.currentIndex() > 0)
        section = sortBox_.findText(sortBox_.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) - 1;
    if (section < 0)
        section = -1; // no arrow while "Automatic"
    if (header.sortIndicatorSection() != section || header.sortIndicatorOrder() != Qt::AscendingOrder)
        header.setSortIndicator(section, Qt::AscendingOrder);
}

void CompetitorListView::updateTitleLine()
{
    const QDateTime now = clock_();
    const QDate date = now.date();
    const QTime time = now.time();
    const LocalDateTime local{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    // The system's names, unless a language other than English was chosen.
    const QLocale locale;
    const TitleLineTexts texts =
        ::UpdateTitleLine(state_, local, locale.dayName(date.dayOfWeek(), QLocale::LongFormat).toStdU16String(),
                          locale.monthName(date.month(), QLocale::ShortFormat).toStdU16String(), summaryWords_);
    if (OtherLanguageInstalled()) {
        // The language's own long date and its time with seconds, without the zone.
        const QString timeFormat = locale.timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
        SetTextIfChanged(clockPanel_, (locale.toString(date, QLocale::LongFormat) + QStringLiteral("  ")
                                       + locale.toString(time, timeFormat))
                                          .toStdU16String());
    } else {
        SetTextIfChanged(clockPanel_, texts.Clock);
    }
    SetTextIfChanged(summaryPanel_, texts.Summary);
}

void CompetitorListView::sortCompetitors() { list_.SortCompetitors(); }

void CompetitorListView::refreshList()
{
    const std::vector<int> widths = list_.RefreshCompetitorList(model_->rows(), table_.width());
    // The columns are there before they are sized.
    model_->showChange();
    applyColumnWidths(widths);
    // Hidden rather than left out, so a table row is still its storage slot.
    const SexType* block = state_.CurrentSexData();
    const int count = block ? std::min<int>(block->CompetitorCount, MaxCompetitorsPerSex) : 0;
    const int rows = model_->rowCount();
    for (int row = 0; row < rows; ++row) {
        const bool hide = filter_.Active() && row < count && !filter_.Passes(block->Competitors[row + 1]);
        if (table_.isRowHidden(row) != hide)
            table_.setRowHidden(row, hide);
    }
}

void CompetitorListView::setFilter(const ListFilter& filter)
{
    filter_ = filter;
    list_.SetExtraColumn(filter_.Classes.empty() ? nullptr : &ClassRankColumn());
}

void CompetitorListView::showRaceInformation()
{
    const RaceInformationWords words = TranslateRaceInformationWords(
        [](const char* context, const char* english) { return QCoreApplication::translate(context, english).toStdU16String(); });
    const std::optional<RaceInformationTexts> texts = OtherLanguageInstalled()
                                                          ? ::ShowRaceInformation(state_, words, summaryWords_)
                                                          : ::ShowRaceInformation(state_, words);
    if (!texts)
        return;
    for (size_t i = 0; i < raceInformationLabels_.size(); ++i) {
        QLabel& label = *raceInformationLabels_[i];
        const QString value = ToQString((*texts)[i]);
        if (label.text() == value)
            continue;
        label.setText(value);
        // The label grows with its text, so a long race name is never cut.
        label.adjustSize();
    }
    for (QLabel* label : raceInformationLabels_) {
        if (label->isHidden())
            label->show();
    }
}

void CompetitorListView::sizeColumns()
{
    const int layout = list_.CurrentLayout();
    applyColumnWidths(list_.ColumnWidths(layout, table_.width(), model_->columnCount()));
}

void CompetitorListView::applyColumnWidths(const std::vector<int>& widths)
{
    for (size_t c = 0; c < widths.size(); ++c) {
        // A window narrower than the margin gives negative widths; a column cannot be narrower than nothing.
        const int width = std::max(widths[c], 0);
        const int column = static_cast<int>(c);
        if (table_.columnWidth(column) != width)
            table_.setColumnWidth(column, width);
    }
}

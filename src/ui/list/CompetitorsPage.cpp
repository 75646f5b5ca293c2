/*
 * Builds the competitors tab and connects its widgets: the options strip, the find box, the filter
 * button and the table. refresh passes the race state through the list view into the table, then
 * lays the find and follow marks over it. Finding, filtering and following all end in applyMarks,
 * which works the marks out anew from the find text and the follow list. Slots count from 1 and
 * table rows from 0, so row r always stands for slot r + 1, also when the filter hides some rows.
 * setFollow may be given null, and following then does nothing.
 */
#include "ui/list/CompetitorsPage.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QHBoxLayout>
#include <QTableView>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "display/CompetitorMarks.h"
#include "display/ListFilter.h"
#include "platform/PixelFont.h"
#include "ui/list/CompetitorListView.h"
#include "ui/list/CompetitorTableModel.h"
#include "ui/common/KeyboardParts.h"
#include "session/FollowKeeper.h"
#include "ui/common/PageParts.h"

namespace {
constexpr int OptionsHeight = 25;
constexpr int ViewDataButtonLeft = 672;
// The window width the strip's places are given for.
constexpr int FirstWindowWidth = 781;

// True for keys that would pick another item in the sort box. The moving keys are listed because
// they carry no text; otherwise a printable first character decides, so "a" and Space count, while
// Tab, Return and F4 do not.
bool IsTypedKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        break;
    }
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}
} // namespace

// The list view comes last because it takes references to the finished table and sort box. It also
// gives the table its model, and until then there is no column 0 to set a width for.
CompetitorsPage::CompetitorsPage(RaceState& state, const std::array<QLabel*, 8>& raceInformationLabels,
                                 QLabel& summaryPanel, QLabel& clockPanel, QWidget* parent)
    : QWidget(parent), state_(state)
{
    const QString arial = QStringLiteral("Arial");
    setObjectName(QStringLiteral("competitorsPage"));
    setAccessibleName(tr("Competitors"));
    options_ = new QFrame(this);
    options_->setObjectName(QStringLiteral("listOptions"));
    options_->setAccessibleName(tr("Options"));
    options_->setFixedHeight(OptionsHeight);

    sortLabel_ = NewPlainLabel(options_, QStringLiteral("sortLabel"), tr("&Sorted by"));
    sortLabel_->setFont(PixelFont(arial, 11));
    sortLabel_->adjustSize();
    // Centres the label in the strip: a label 15 high gets the top (25 - 15) / 2 = 5.
    sortLabel_->move(8, (OptionsHeight - sortLabel_->height()) / 2);

    sortBox_ = new QComboBox(options_);
    sortBox_->setObjectName(QStringLiteral("sortBox"));
    sortBox_->setAccessibleName(tr("Sorted by"));
    sortBox_->setEditable(false);
    sortBox_->setGeometry(61, 2, 100, 21);
    // The buddy makes the letter marked with & in the label's text, Alt+S in English, move the
    // focus to the box.
    sortLabel_->setBuddy(sortBox_);

    hint_ = NewPlainLabel(options_, QStringLiteral("listHint"),
                          tr("Double click on any competitor to view full competitor information"));
    hint_->setFont(PixelFont(arial, 11));
    hint_->adjustSize();
    hint_->move(176, (OptionsHeight - hint_->height()) / 2);

    viewDataButton_ = new QPushButton(options_);
    viewDataButton_->setObjectName(QStringLiteral("viewDataButton"));
    viewDataButton_->setText(tr("View Data"));
    viewDataButton_->setAccessibleName(viewDataButton_->text());
    viewDataButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    viewDataButton_->setFlat(true);
    MarkKeyboardFocus(*viewDataButton_);
    viewDataButton_->setGeometry(ViewDataButtonLeft, 1, 97, 22);

    findBox_ = new QLineEdit(this);
    findBox_->setObjectName(QStringLiteral("findBox"));
    findBox_->setAccessibleName(tr("Find"));
    findBox_->setPlaceholderText(tr("Find a bib or part of a name, team or club (Ctrl+F, Enter for the next)"));
    findBox_->setClearButtonEnabled(true);
    // A push button counts its menu indicator in its width, so the text is never cut.
    filterButton_ = new QPushButton(this);
    filterButton_->setObjectName(QStringLiteral("filterButton"));
    filterButton_->setAccessibleName(tr("Show"));
    filterButton_->setText(tr("Show: everyone"));
    filterButton_->setAutoDefault(false);
    // Left empty here; onFilterMenu fills it each time it is about to show.
    filterButton_->setMenu(new QMenu(filterButton_));
    filterButton_->menu()->setObjectName(QStringLiteral("filterMenu"));

    list_ = new QTableView(this);
    SetUpTextGrid(*list_, QStringLiteral("competitorList"));
    list_->setAccessibleName(tr("Competitors list"));
    list_->setFont(PixelFont(arial, 13));
    list_->verticalHeader()->setDefaultSectionSize(20);
    // The heading row stays in view above the competitors as they scroll:
    // as high as a row, left-aligned, fixed.
    QHeaderView& header = *list_->horizontalHeader();
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header.setSectionsMovable(false);
    header.setHighlightSections(false);
    // The user cannot drag the widths, which the list view works out and sets.
    header.setSectionResizeMode(QHeaderView::Fixed);
    // Without this the style's own minimum would apply and widen very narrow columns, such as the
    // 5 pixel one at the start.
    header.setMinimumSectionSize(1);
    header.setFixedHeight(20);
    header.setTextElideMode(Qt::ElideNone);
    header.show();
    list_->setToolTip(tr("Double Click to view full competitor information"));
    // A text too wide for its column is clipped, never shortened to "…".
    list_->setTextElideMode(Qt::ElideNone);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(options_);
    auto* findRow = new QHBoxLayout;
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->addWidget(findBox_, 1);
    findRow->addWidget(filterButton_);
    layout->addLayout(findRow);
    layout->addWidget(list_);

    connect(viewDataButton_, &QPushButton::clicked, this, &CompetitorsPage::viewDataClicked);
    // One signal feeds the other and the index is dropped, so competitorActivated does not say
    // which row was meant.
    connect(list_, &QAbstractItemView::doubleClicked, this, &CompetitorsPage::competitorActivated);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    followAction_ = new QAction(tr("Follow or unfollow the selected competitor"), this);
    followAction_->setObjectName(QStringLiteral("followAction"));
    followAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    // The shortcut works while the focus is on this page or on a widget inside it, so the find box
    // counts too.
    followAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action is in no menu, so it has to be added to the page for its shortcut to work.
    addAction(followAction_);
    connect(list_, &QWidget::customContextMenuRequested, this, &CompetitorsPage::onListMenu);
    connect(followAction_, &QAction::triggered, this, &CompetitorsPage::onFollowSelected);
    connect(filterButton_->menu(), &QMenu::aboutToShow, this, &CompetitorsPage::onFilterMenu);
    connect(findBox_, &QLineEdit::textEdited, this, &CompetitorsPage::onFindEdited);
    connect(findBox_, &QLineEdit::returnPressed, this, &CompetitorsPage::onFindNext);
    options_->installEventFilter(this);
    // Qt runs the filter installed last first. The list view adds its own filter to this box
    // further down, so that one sees a key before this page does.
    sortBox_->installEventFilter(this);
    sortBox_->view()->installEventFilter(this);
    list_->installEventFilter(this);

    // A new list view starts with no layout chosen, so the first refresh fills the sort choices.
    listView_ = std::make_unique<CompetitorListView>(*list_, *sortBox_, raceInformationLabels, summaryPanel,
                                                     clockPanel, state);
    // The one column the list's model starts with.
    list_->setColumnWidth(0, 5);
}

CompetitorsPage::~CompetitorsPage() = default;

// The order matters: the sort comes before the rows are refreshed from it, and the follow keeper
// is shown the race before the marks are taken from its list.
void CompetitorsPage::refresh()
{
    listView_->updateTitleLine();
    listView_->sortCompetitors();
    listView_->refreshList();
    if (follow_)
        follow_->showRace(state_);
    // Comes after refreshList, because the model keeps marks only for the rows it already shows.
    applyMarks();
    listView_->showRaceInformation();
}

void CompetitorsPage::startFind()
{
    findBox_->setFocus(Qt::ShortcutFocusReason);
    findBox_->selectAll();
}

void CompetitorsPage::setFollow(FollowKeeper* follow)
{
    // Cuts the old keeper off first, so it can no longer trigger applyMarks, and setting the same
    // keeper twice does not connect it twice.
    if (follow_)
        disconnect(follow_, nullptr, this, nullptr);
    follow_ = follow;
    if (follow_) {
        connect(follow_, &FollowKeeper::changed, this, &CompetitorsPage::applyMarks);
        follow_->showRace(state_);
    }
    // Also needed when the keeper is null: it takes away the marks the old one left.
    applyMarks();
}

// Can be called at any time, since it reads the find text and the follow list afresh and the model
// signals only rows whose mark differs.
void CompetitorsPage::applyMarks()
{
    // Used when there is no keeper, so that only matches of the find text are left to mark.
    static const FollowList none;
    listView_->model().setMarks(
        ListRowMarks(state_, findBox_->text().toStdU16String(), follow_ ? follow_->list() : none));
}

// Gives null for a row without a competitor, including the -1 that Qt returns for no row. With 3
// competitors, rows 0 to 2 give slots 1 to 3 and row 3 gives null. The pointer leads into the race
// state itself, so it should not be kept across a change of that state.
const QBCompetitorType* CompetitorsPage::competitorInRow(int row) const
{
    const SexType* block = state_.CurrentSexData();
    const int slot = row + 1;
    if (!block || row < 0 || slot > std::min<int>(block->CompetitorCount, MaxCompetitorsPerSex))
        return nullptr;
    return &block->Competitors[slot];
}

void CompetitorsPage::onListMenu(const QPoint& at)
{
    // Below the last row rowAt gives -1, which ends in null and so in no menu.
    const QBCompetitorType* competitor = competitorInRow(list_->rowAt(at.y()));
    if (!follow_ || !competitor)
        return;
    // Read once: the list may be re-sorted while the menu is open.
    const FollowEntry entries[] = {FollowList::CompetitorEntry(*competitor),
                                   {FollowKind::Team, Trim(competitor->Team)},
                                   {FollowKind::Club, Trim(competitor->ClubQuota)}};
    const QString texts[] = {
        tr("Follow %1 (bib %2)").arg(QString::fromStdU16String(Trim(competitor->Name)),
                                     QString::fromStdU16String(Trim(competitor->Bib))),
        tr("Follow team %1").arg(QString::fromStdU16String(entries[1].Value)),
        tr("Follow club %1").arg(QString::fromStdU16String(entries[2].Value)),
    };
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("followMenu"));
    for (size_t i = 0; i < std::size(entries); ++i) {
        // A competitor without a team or club gets no item for it.
        if (entries[i].Value.empty())
            continue;
        QAction* action = menu.addAction(texts[i]);
        action->setCheckable(true);
        action->setChecked(follow_->follows(entries[i]));
        const FollowEntry entry = entries[i];
        // Uses triggered, which only a pick by the user sends, so setChecked above does not toggle
        // anything.
        connect(action, &QAction::triggered, this, [this, entry] { follow_->toggle(entry); });
    }
    menu.addSeparator();
    QAction* keep = menu.addAction(tr("Keep those followed for the next race"));
    keep->setCheckable(true);
    keep->setChecked(follow_->keepAcrossRaces());
    // Connected after setChecked, because toggled is sent for changes made by code as well and
    // would otherwise write the setting back on opening.
    connect(keep, &QAction::toggled, this, [this](bool on) { follow_->setKeepAcrossRaces(on); });
    QAction* nobody = menu.addAction(tr("Follow nobody"));
    nobody->setEnabled(!follow_->list().Empty());
    connect(nobody, &QAction::triggered, this, [this] { follow_->clear(); });
    // For a scroll area the requested position is in viewport coordinates, so the viewport has to
    // convert it. exec runs its own event loop until the menu closes, so timers go on meanwhile;
    // the menu and its actions end with this method.
    menu.exec(list_->viewport()->mapToGlobal(at));
}

void CompetitorsPage::onFollowSelected()
{
    // Without a current row the index is invalid and its row is -1, for which competitorInRow
    // gives null.
    if (const QBCompetitorType* competitor = competitorInRow(list_->currentIndex().row()); follow_ && competitor)
        follow_->toggle(FollowList::CompetitorEntry(*competitor));
}

const ListFilter& CompetitorsPage::filter() const
{
    return listView_->filter();
}

QString CompetitorsPage::sortedBy() const
{
    return sortBox_->currentText();
}

// Replaces the whole filter and puts its values on the button, classes first, then teams, then
// clubs: class A with team Red reads "Show: A, Red".
void CompetitorsPage::setFilter(const ListFilter& filter)
{
    listView_->setFilter(filter);
    QStringList shown;
    for (const std::set<Text>* set : {&filter.Classes, &filter.Teams, &filter.Clubs})
        for (const Text& value : *set)
            shown << QString::fromStdU16String(value);
    filterButton_->setText(shown.isEmpty() ? tr("Show: everyone") : tr("Show: %1").arg(shown.join(QStringLiteral(", "))));
    // The list view only stores the filter, so it is refreshed here rather than at the next call
    // of refresh.
    listView_->refreshList();
    applyMarks();
}

void CompetitorsPage::onFilterMenu()
{
    // The choices are the race's as it stands when the menu opens.
    QMenu& menu = *filterButton_->menu();
    // Deletes the items of the last opening, and their connections with them.
    menu.clear();
    const ListFilter current = listView_->filter();
    QAction* everyone = menu.addAction(tr("Everyone"));
    connect(everyone, &QAction::triggered, this, [this] { setFilter(ListFilter{}); });
    // Pairs a competitor's field with the filter set that holds its chosen values, so one loop can
    // build all three sections.
    struct Group {
        QString title;
        Text QBCompetitorType::*field;
        std::set<Text> ListFilter::*set;
    };
    const Group groups[] = {{tr("Classes"), &QBCompetitorType::CompClass, &ListFilter::Classes},
                            {tr("Teams"), &QBCompetitorType::Team, &ListFilter::Teams},
                            {tr("Clubs"), &QBCompetitorType::ClubQuota, &ListFilter::Clubs}};
    for (const Group& group : groups) {
        // A filtered value that is not among these choices gets no item and stays in the filter
        // until "Everyone" clears it.
        const std::vector<Text> choices = FilterChoices(state_, group.field);
        if (choices.empty())
            continue;
        menu.addSection(group.title);
        for (const Text& value : choices) {
            QAction* action = menu.addAction(QString::fromStdU16String(value));
            action->setCheckable(true);
            action->setChecked((current.*group.set).contains(value));
            const auto set = group.set;
            // Connected after setChecked, or ticking the current values while the menu is built
            // would already call setFilter.
            connect(action, &QAction::toggled, this, [this, set, value](bool on) {
                // Starts from the filter in force at the moment of the pick and changes one value
                // in it, so the other choices stay. Unticking the last value leaves an empty
                // filter, and the button reads "Show: everyone" again.
                ListFilter filter = listView_->filter();
                if (on)
                    (filter.*set).insert(value);
                else
                    (filter.*set).erase(value);
                setFilter(filter);
            });
        }
    }
}

// Each edit marks the matches and goes to the first one that is not hidden. Without a match the
// selection stays where it was, and the focus remains in the find box for further typing.
void CompetitorsPage::onFindEdited()
{
    applyMarks();
    const std::vector<int> matches = shownMatches();
    if (!matches.empty())
        selectSlot(matches.front());
}

void CompetitorsPage::onFindNext()
{
    // The search goes on from the current row, or from slot 0 when there is none. A result of 0 or
    // less moves nothing.
    const int next = NextMatch(shownMatches(), selectedSlot());
    if (next > 0)
        selectSlot(next);
}

// Returns slots, not rows. If slots 2, 5 and 9 match and the filter hides row 4, which is slot 5,
// then 2 and 9 remain.
std::vector<int> CompetitorsPage::shownMatches() const
{
    std::vector<int> matches = FindCompetitors(state_, findBox_->text().toStdU16String());
    // A competitor the filter hides is not gone to.
    std::erase_if(matches, [this](int slot) { return list_->isRowHidden(slot - 1); });
    return matches;
}

void CompetitorsPage::selectSlot(int slot)
{
    const int row = slot - 1;
    // The slot comes from the race state, which can be ahead of the rows the model last announced,
    // so it is checked against the model.
    if (row < 0 || row >= list_->model()->rowCount())
        return;
    const QModelIndex first = list_->model()->index(row, 0);
    list_->selectRow(row);
    // Makes the row current as well as selected: selectedSlot reads the current index, and the
    // next find continues from there.
    list_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::Rows | QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(first, QAbstractItemView::PositionAtCenter);
}

int CompetitorsPage::selectedSlot() const
{
    const int row = list_->currentIndex().row();
    // 0 can stand for no row because slots start at 1.
    return row >= 0 ? row + 1 : 0;
}

void CompetitorsPage::sizeColumns()
{
    listView_->sizeColumns();
}

// Each call puts its second widget straight after its first, so the chain is built from front to
// back and the calls must keep this order.
void CompetitorsPage::orderTabs()
{
    setTabOrder(sortBox_, viewDataButton_);
    setTabOrder(viewDataButton_, findBox_);
    setTabOrder(findBox_, list_);
}

// Returning true swallows the event; whatever is not handled here goes on to the base class.
bool CompetitorsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == options_ && event->type() == QEvent::Resize) {
        // The button keeps its place at the window's first size and follows
        // the strip's right end when the window grows or shrinks.
        const int left = ViewDataButtonLeft + window()->width() - FirstWindowWidth;
        // In a window 881 wide, left is 672 + 881 - 781 = 772. The hint's right edge plus 8 is the
        // lower limit, so a narrow window or a long translation does not push the button over the
        // hint.
        viewDataButton_->move(std::max(hint_->geometry().right() + 8, left), 1);
    } else if ((watched == sortBox_ || watched == sortBox_->view()) && event->type() == QEvent::KeyPress) {
        // Only a pick from the list changes the sort choice, so typed keys are
        // dropped. Alt+Down and F4 still open the list, and the open list
        // still moves with the arrows, so the keyboard alone can choose.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool inOpenList = watched == sortBox_->view();
        // In the open list arrows pass because their text is empty, while letters and Space are
        // dropped. On the closed box arrows are dropped too, since there they would change the
        // choice directly.
        if (IsTypedKey(*key) && !(inOpenList && key->text().isEmpty()))
            return true;
    } else if (watched == list_ && event->type() == QEvent::KeyPress) {
        // The keyboard's double click: Return or Space on the current row.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // The Enter key of the number pad carries the keypad modifier, so that one is ignored;
        // with Ctrl, Alt or Shift held the key is left to the table.
        if (opens && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && list_->currentIndex().isValid()) {
            emit competitorActivated();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

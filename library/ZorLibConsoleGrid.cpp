// The console's grid and its output rules.
#include "library/ZorLibConsoleGrid.h"

#include <algorithm>
#include <new>

namespace
{
constexpr unsigned char BELL = 7;
constexpr unsigned char BACKSPACE = 8;
constexpr unsigned char TAB = 9;
constexpr unsigned char LINE_FEED = 10;
constexpr unsigned char CARRIAGE_RETURN = 13;
constexpr int TAB_WIDTH = 8;
constexpr char16_t BLANK = u' ';

int Clamp(int nValue, int nLow, int nHigh)
{
    return std::max(nLow, std::min(nValue, nHigh));
}
} // namespace

// The first call sets the box, because its starting zeros would otherwise pull it to row 0, column
// 0; later calls only widen it. Cells 4-5 of row 2 and then cells 0-1 of row 3 give rows 2-3,
// columns 0-5.
void ZorLibConsoleGrid::Effects::AddCells(int nRow, int nFirstColumn, int nLastColumn)
{
    if (!m_bDirty)
    {
        m_bDirty = true;
        m_nTop = m_nBottom = nRow;
        m_nLeft = nFirstColumn;
        m_nRight = nLastColumn;
        return;
    }
    m_nTop = std::min(m_nTop, nRow);
    m_nBottom = std::max(m_nBottom, nRow);
    m_nLeft = std::min(m_nLeft, nFirstColumn);
    m_nRight = std::max(m_nRight, nLastColumn);
}

// Keeps a grid that already exists, so a repeated call loses no text. With std::nothrow a lack of
// memory gives false and not an exception.
bool ZorLibConsoleGrid::Allocate()
{
    if (m_pCells == nullptr)
        m_pCells = new (std::nothrow) char16_t[ROWS * ROW_CELLS]();
    return m_pCells != nullptr;
}

void ZorLibConsoleGrid::Free()
{
    delete[] m_pCells;
    m_pCells = nullptr;
}

char16_t& ZorLibConsoleGrid::At(int nRow, int nColumn)
{
    // Needs an allocated grid and indexes inside it. Rows lie one after the other, 81 cells each:
    // row 2, column 5 is cell 2 * 81 + 5 = 167.
    return m_pCells[nRow * ROW_CELLS + nColumn];
}

char16_t ZorLibConsoleGrid::Cell(int nRow, int nColumn) const
{
    return m_pCells[nRow * ROW_CELLS + nColumn];
}

const char16_t* ZorLibConsoleGrid::Row(int nRow) const
{
    return m_pCells + nRow * ROW_CELLS;
}

void ZorLibConsoleGrid::Clear()
{
    for (int nRow = 0; nRow < ROWS; ++nRow)
    {
        std::fill(&At(nRow, 0), &At(nRow, 0) + COLUMNS, BLANK);
        At(nRow, COLUMNS) = 0;
    }
    m_nCursorRow = m_nCursorColumn = 0;
    m_nOriginRow = m_nOriginColumn = 0;
}

void ZorLibConsoleGrid::SetVisible(int nRows, int nColumns)
{
    m_nVisibleRows = std::max(nRows, 0);
    m_nVisibleColumns = std::max(nColumns, 0);
    // A larger window can leave the old origin too far down: origin 15 becomes 5 when 20 rows are
    // visible. The inner maximum keeps the limit at 0 when the window shows more rows than the
    // grid has.
    m_nOriginRow = Clamp(m_nOriginRow, 0, std::max(ROWS - m_nVisibleRows, 0));
    m_nOriginColumn = Clamp(m_nOriginColumn, 0, std::max(COLUMNS - m_nVisibleColumns, 0));
}

bool ZorLibConsoleGrid::CursorVisible() const
{
    return m_nCursorRow >= m_nOriginRow && m_nCursorRow < m_nOriginRow + m_nVisibleRows &&
           m_nCursorColumn >= m_nOriginColumn && m_nCursorColumn < m_nOriginColumn + m_nVisibleColumns;
}

int ZorLibConsoleGrid::MoveViewRows(int nDelta)
{
    const int nOld = m_nOriginRow;
    m_nOriginRow = Clamp(m_nOriginRow + nDelta, 0, std::max(ROWS - m_nVisibleRows, 0));
    return m_nOriginRow - nOld;
}

int ZorLibConsoleGrid::MoveViewColumns(int nDelta)
{
    const int nOld = m_nOriginColumn;
    m_nOriginColumn = Clamp(m_nOriginColumn + nDelta, 0, std::max(COLUMNS - m_nVisibleColumns, 0));
    return m_nOriginColumn - nOld;
}

void ZorLibConsoleGrid::NewLine()
{
    ++m_nCursorRow;
    m_nCursorColumn = 0;
}

// The view follows a cursor that it showed before the character and lost by it.
void ZorLibConsoleGrid::FollowCursor(Effects* pEffects)
{
    // The smallest move that shows the cursor again: with origin 0, 10 visible rows and the cursor
    // on row 10, 10 - 9 = 1 row down.
    int nRows = 0;
    if (m_nCursorRow < m_nOriginRow)
        nRows = m_nCursorRow - m_nOriginRow;
    else if (m_nCursorRow >= m_nOriginRow + m_nVisibleRows)
        nRows = m_nCursorRow - (m_nOriginRow + m_nVisibleRows - 1);
    int nColumns = 0;
    if (m_nCursorColumn < m_nOriginColumn)
        nColumns = m_nCursorColumn - m_nOriginColumn;
    else if (m_nCursorColumn >= m_nOriginColumn + m_nVisibleColumns)
        nColumns = m_nCursorColumn - (m_nOriginColumn + m_nVisibleColumns - 1);
    if (MoveViewRows(nRows) != 0 || MoveViewColumns(nColumns) != 0)
        pEffects->m_bViewMoved = true;
}

// Characters 0x80-0xFF are stored zero-extended: the cell holds the character's own code.
void ZorLibConsoleGrid::WriteChar(unsigned char ch, Effects* pEffects)
{
    const bool bWasVisible = CursorVisible();
    // Recorded before the cursor moves. The cell on its left is included because a backspace
    // blanks it.
    if (bWasVisible)
        pEffects->AddCells(m_nCursorRow, std::max(m_nCursorColumn - 1, 0), m_nCursorColumn);
    switch (ch)
    {
    case BELL:
        ++pEffects->m_nBells;
        break;
    case BACKSPACE:
        if (m_nCursorColumn > 0)
        {
            --m_nCursorColumn;
            At(m_nCursorRow, m_nCursorColumn) = BLANK;
        }
        break;
    case TAB:
    {
        // A tab writes 8 blanks, not up to a tab stop, and is cut at the visible width: column 36
        // of 40 gives 4. At or past that width the count is 0 or less and nothing is written.
        const int nBlanks = m_nCursorColumn + TAB_WIDTH <= m_nVisibleColumns
                                ? TAB_WIDTH
                                : m_nVisibleColumns - m_nCursorColumn;
        for (int i = 0; i < nBlanks; ++i)
            WriteChar(' ', pEffects);
        break;
    }
    case LINE_FEED:
        NewLine();
        break;
    case CARRIAGE_RETURN:
        m_nCursorColumn = 0;
        break;
    default:
        At(m_nCursorRow, m_nCursorColumn) = static_cast<char16_t>(ch);
        ++m_nCursorColumn;
        break;
    }
    // Brings the cursor back inside the grid, so that the next write finds a valid cell. The wrap
    // comes first because it can itself lead to row 25, which the scroll below then handles.
    if (m_nCursorColumn >= COLUMNS)
        NewLine();
    if (m_nCursorRow >= ROWS)
    {
        // Copied from the top down, so each row is read before it is overwritten. Cell 80 is left
        // out and keeps its 0.
        for (int nRow = 1; nRow < ROWS; ++nRow)
            std::copy(&At(nRow, 0), &At(nRow, 0) + COLUMNS, &At(nRow - 1, 0));
        std::fill(&At(ROWS - 1, 0), &At(ROWS - 1, 0) + COLUMNS, BLANK);
        m_nCursorRow = ROWS - 1;
        pEffects->m_bWholeWindow = true;
    }
    if (bWasVisible && !CursorVisible())
        FollowCursor(pEffects);
}

// The console's text grid: 25 rows of 81 wide-character cells (cells 0-79 text, cell 80 a 0), the
// cursor, and the view (the part of the grid the window shows). Writing a character follows the
// console's output rules and tells the window what to repaint; it calls no platform function, so
// the window can act on it after the console's lock is left where it must.
#pragma once

#include <stdint.h>

class ZorLibConsoleGrid
{
public:
    static constexpr int ROWS = 25;
    static constexpr int COLUMNS = 80;
    static constexpr int ROW_CELLS = COLUMNS + 1;

    // What writing asks of the window. Dirty cells are a box of grid cells.
    struct Effects
    {
        bool m_bDirty = false;
        int m_nTop = 0;
        int m_nLeft = 0;
        int m_nBottom = 0;
        int m_nRight = 0;
        bool m_bWholeWindow = false;
        bool m_bViewMoved = false;
        int m_nBells = 0;

        void AddCells(int nRow, int nFirstColumn, int nLastColumn);
    };

    bool Allocate();
    void Free();
    bool IsAllocated() const { return m_pCells != nullptr; }

    // Blanks every text cell, 0 in cell 80, view and cursor to 0, 0.
    void Clear();
    // The window's new size in cells: the cursor stays, the view's origin is clamped to the grid.
    void SetVisible(int nRows, int nColumns);
    void WriteChar(unsigned char ch, Effects* pEffects);
    // Moves the view's origin by rows or columns, clamped; answers the change.
    int MoveViewRows(int nDelta);
    int MoveViewColumns(int nDelta);

    char16_t Cell(int nRow, int nColumn) const;
    const char16_t* Row(int nRow) const;
    int CursorRow() const { return m_nCursorRow; }
    int CursorColumn() const { return m_nCursorColumn; }
    int OriginRow() const { return m_nOriginRow; }
    int OriginColumn() const { return m_nOriginColumn; }
    int VisibleRows() const { return m_nVisibleRows; }
    int VisibleColumns() const { return m_nVisibleColumns; }
    bool CursorVisible() const;

private:
    char16_t& At(int nRow, int nColumn);
    void NewLine();
    void FollowCursor(Effects* pEffects);

    char16_t* m_pCells = nullptr;
    int m_nCursorRow = 0;
    int m_nCursorColumn = 0;
    int m_nOriginRow = 0;
    int m_nOriginColumn = 0;
    int m_nVisibleRows = 0;
    int m_nVisibleColumns = 0;
};

// What a window shows, as the headless screen keeps it: one character per cell of the stand-in's
// font (8 by 13 pixels), row by row over the client area. Blank cells hold a space.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The cells that a pixel rectangle meets: rows top..bottom-1, columns left..right-1.
struct CellBox
{
    int m_nTop;
    int m_nLeft;
    int m_nBottom;
    int m_nRight;
};

class WindowFrame
{
public:
    static constexpr int CELL_WIDTH = 8;
    static constexpr int CELL_HEIGHT = 13;

    static CellBox CellsOf(const RECT& rcPixels);

    // Keeps the cells that stay inside; new cells are blank.
    void Resize(int nRows, int nColumns);
    int Rows() const { return m_nRows; }
    int Columns() const { return m_nColumns; }
    void Put(int nRow, int nColumn, WCHAR ch);
    void Fill(const CellBox& box, WCHAR ch);
    // The content moves down by nRows and right by nColumns (negative: up, left); the cells it
    // leaves become blank.
    void Shift(int nRows, int nColumns);
    WCHAR At(int nRow, int nColumn) const;
    // One row as UTF-8; a character that is not printable ASCII shows as '?'.
    std::string RowText(int nRow) const;
    std::u16string RowCells(int nRow) const;

private:
    bool Inside(int nRow, int nColumn) const;

    int m_nRows = 0;
    int m_nColumns = 0;
    std::vector<WCHAR> m_cells;
};

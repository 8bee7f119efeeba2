// The headless screen's cells of one window.
#include "platform/wince/coredll/WindowFrame.h"

#include <algorithm>

namespace
{
constexpr WCHAR BLANK = u' ';

int FloorDiv(LONG nValue, int nDivisor)
{
    // C++ division rounds toward zero, which would put pixel -1 into cell 0. The negative branch
    // rounds away from zero: -1 by 8 gives -1.
    return static_cast<int>(nValue >= 0 ? nValue / nDivisor : -((-nValue + nDivisor - 1) / nDivisor));
}

int CeilDiv(LONG nValue, int nDivisor)
{
    // Rounding up is rounding down mirrored at zero: 9 by 8 gives 2, and 8 by 8 stays 1.
    return -FloorDiv(-nValue, nDivisor);
}
} // namespace

CellBox WindowFrame::CellsOf(const RECT& rcPixels)
{
    // The box grows outward to whole cells: left 4, top 0, right 20, bottom 14 gives columns 0 to
    // 2 and rows 0 to 1, with the ends 3 and 2 excluded.
    return CellBox{FloorDiv(rcPixels.top, CELL_HEIGHT), FloorDiv(rcPixels.left, CELL_WIDTH),
                   CeilDiv(rcPixels.bottom, CELL_HEIGHT), CeilDiv(rcPixels.right, CELL_WIDTH)};
}

void WindowFrame::Resize(int nRows, int nColumns)
{
    nRows = std::max(nRows, 0);
    nColumns = std::max(nColumns, 0);
    std::vector<WCHAR> cells(static_cast<size_t>(nRows) * static_cast<size_t>(nColumns), BLANK);
    for (int nRow = 0; nRow < std::min(nRows, m_nRows); ++nRow)
    {
        for (int nColumn = 0; nColumn < std::min(nColumns, m_nColumns); ++nColumn)
        {
            // At still indexes by the old width, so the new sizes are stored after the copy.
            cells[static_cast<size_t>(nRow * nColumns + nColumn)] = At(nRow, nColumn);
        }
    }
    m_cells.swap(cells);
    m_nRows = nRows;
    m_nColumns = nColumns;
}

bool WindowFrame::Inside(int nRow, int nColumn) const
{
    return nRow >= 0 && nRow < m_nRows && nColumn >= 0 && nColumn < m_nColumns;
}

void WindowFrame::Put(int nRow, int nColumn, WCHAR ch)
{
    // Cells outside are dropped here, which lets Fill pass a box that reaches over the edge.
    if (Inside(nRow, nColumn))
    {
        m_cells[static_cast<size_t>(nRow * m_nColumns + nColumn)] = ch;
    }
}

void WindowFrame::Fill(const CellBox& box, WCHAR ch)
{
    for (int nRow = box.m_nTop; nRow < box.m_nBottom; ++nRow)
    {
        for (int nColumn = box.m_nLeft; nColumn < box.m_nRight; ++nColumn)
        {
            Put(nRow, nColumn, ch);
        }
    }
}

void WindowFrame::Shift(int nRows, int nColumns)
{
    // A second buffer keeps cells from being overwritten before they are read. With nRows -1, row
    // 0 takes row 1 and the last row stays blank.
    std::vector<WCHAR> cells(m_cells.size(), BLANK);
    for (int nRow = 0; nRow < m_nRows; ++nRow)
    {
        for (int nColumn = 0; nColumn < m_nColumns; ++nColumn)
        {
            const int nFromRow = nRow - nRows;
            const int nFromColumn = nColumn - nColumns;
            if (Inside(nFromRow, nFromColumn))
            {
                cells[static_cast<size_t>(nRow * m_nColumns + nColumn)] = At(nFromRow, nFromColumn);
            }
        }
    }
    m_cells.swap(cells);
}

WCHAR WindowFrame::At(int nRow, int nColumn) const
{
    return Inside(nRow, nColumn) ? m_cells[static_cast<size_t>(nRow * m_nColumns + nColumn)] : BLANK;
}

std::string WindowFrame::RowText(int nRow) const
{
    std::string text;
    for (int nColumn = 0; nColumn < m_nColumns; ++nColumn)
    {
        const WCHAR ch = At(nRow, nColumn);
        text += (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : '?';
    }
    return text;
}

std::u16string WindowFrame::RowCells(int nRow) const
{
    std::u16string cells;
    // Unlike RowText, this keeps characters outside ASCII as they are.
    for (int nColumn = 0; nColumn < m_nColumns; ++nColumn)
        cells += At(nRow, nColumn);
    return cells;
}

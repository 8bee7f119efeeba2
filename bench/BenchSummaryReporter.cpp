/*
 * Stores the times and counters of each reported run by benchmark name and argument, then passes
 * the runs on for console output. The getters look up those stored figures and answer 0 for an
 * unknown name.
 */
#include "bench/BenchSummaryReporter.h"

void BenchSummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
    {
        const bool bMin = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
        if (run.error_occurred || (run.run_type != Run::RT_Iteration && !bMin))
        {
            continue;
        }
        // Leaves out suffixes the library adds to its full names, such as "/manual_time", so
        // "BM_SignalToWake/8" is enough for a lookup.
        const std::string name =
            run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
        Figures& figures = m_runs[name];
        // The adjusted times are in the run's own unit; for microseconds the multiplier is 1e6, so
        // 2.5 becomes 2.5 * 1000 = 2500 ns.
        const double nPerUnit = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        figures.m_nNanoseconds = run.GetAdjustedRealTime() * nPerUnit;
        figures.m_nCpuNanoseconds = run.GetAdjustedCPUTime() * nPerUnit;
        for (const auto& counter : run.counters)
        {
            figures.m_counters[counter.first] = counter.second.value;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double BenchSummaryReporter::Nanoseconds(const std::string& name) const
{
    auto it = m_runs.find(name);
    return it != m_runs.end() ? it->second.m_nNanoseconds : 0.0;
}

double BenchSummaryReporter::CpuNanoseconds(const std::string& name) const
{
    auto it = m_runs.find(name);
    return it != m_runs.end() ? it->second.m_nCpuNanoseconds : 0.0;
}

double BenchSummaryReporter::Counter(const std::string& name, const std::string& counter) const
{
    auto it = m_runs.find(name);
    if (it == m_runs.end())
    {
        return 0.0;
    }
    auto itCounter = it->second.m_counters.find(counter);
    return itCounter != it->second.m_counters.end() ? itCounter->second : 0.0;
}

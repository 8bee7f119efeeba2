// The console report of Google Benchmark, keeping each benchmark's time per iteration (ns) and
// its counters by name and argument ("BM_Name" or "BM_Name/arg"), so that the figures can be set
// beside their yardsticks once every benchmark has run. Of repeated runs the "min" aggregate is
// kept: the machine's other load only ever adds time.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

class BenchSummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // The run's real time per iteration in nanoseconds, 0 when it did not run.
    double Nanoseconds(const std::string& name) const;
    // The calling thread's processor time per iteration in nanoseconds: what a loaded machine's
    // other work adds to the real time while the thread waits for a processor is not in it.
    double CpuNanoseconds(const std::string& name) const;
    // A counter of the run, 0 when absent.
    double Counter(const std::string& name, const std::string& counter) const;

private:
    struct Figures
    {
        double m_nNanoseconds = 0;
        double m_nCpuNanoseconds = 0;
        std::map<std::string, double> m_counters;
    };
    std::map<std::string, Figures> m_runs;
};

#pragma once

/// How long requests take: batches of samples condensed into running means, reported when the server's day changes.
namespace LagRecord {

/// Takes over the record that an earlier run saved, if it can be read.
void init();
/// Forgets the samples and the sums, as a process begins without them.
void reset();
void add(double milliseconds);
/// Folds the samples into the running sums.
void compact();
/// Sends "daily_lag".
void track();
/// Logs the record and saves it.
void flush();

}

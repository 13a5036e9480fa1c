#pragma once

namespace pack {

class Pack;

/// Takes everything under content/<feature>/res/ to the same place under res/.
void copyFiles(Pack& pack);

/// The schemas of all features, joined into the three texts that the client and the stand-in read.
void writeSchemas(Pack& pack);

/// The mark, the version and the list of all files with their digests, which the hot update compares.
void writeFileList(Pack& pack);

}

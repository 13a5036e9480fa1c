#pragma once

#include <string>
#include <string_view>

namespace standin {

class Server;

/// Serves the pack's pictures of `folder` ("image/pic/actv") at `prefix` ("/actv/") of the web side: "NAME.png",
/// where NAME is of lower-case letters, digits and "_", so that no request names a file outside the folder.
void servePictures(Server& server, std::string_view prefix, std::string folder);

}

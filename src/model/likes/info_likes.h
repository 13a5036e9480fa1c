#pragma once

/// The likes that players give. Changes are told as "likes".
namespace InfoLikes {

int countRedot();

}

#pragma once

/// The lucky draws.
namespace InfoGacha {

int countRedot();

}

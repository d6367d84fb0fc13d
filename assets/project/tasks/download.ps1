# Downloads $source into a new temporary file and prints the file's path,
# without a line break. The server's certificate is verified in the normal way.
[CmdletBinding()]
param(
  [Parameter(Mandatory = $true)]
  [String]$source
)

$ErrorActionPreference = 'Stop'
$tmp = $null
try {
  $tmp = [System.IO.Path]::GetTempFileName()
  $client = New-Object System.Net.WebClient
  try {
    $client.DownloadFile($source, $tmp)
  } finally {
    $client.Dispose()
  }
  [Console]::Out.Write($tmp)
} catch {
  Write-Output "Installer failed with Exception: $($_.Exception.Message)"
  if ($tmp -and (Test-Path -LiteralPath $tmp)) {
    Remove-Item -LiteralPath $tmp -Force -ErrorAction SilentlyContinue
  }
  exit 1
}

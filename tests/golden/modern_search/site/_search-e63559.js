/* Created by Sarnaby: search data */
sarnabySearchData(`/archive/2023/	 2023	.htm
report	Season report	66	11stgu
`);
